#pragma once

#include <QString>
#include <span>

namespace nuvo {

// Every entry of the main window's menus and tool bar. Windows are wired to these values, never
// to captions.
enum class MenuEntry {
    // "Arquivo"
    LibraryProfile,
    Parameters,
    Holidays,
    PixControl,
    ChangeMyPassword,
    Operators,
    ConnectionSettings,
    Exit,
    // "Cadastros"
    Authors,
    AuthorRoles,
    ResponsibleParties,
    ResponsibilityRoles,
    MaterialTypes,
    Subjects,
    Publishers,
    Languages,
    PlacesOfEdition,
    CopyOrigins,
    CopyLocations,
    Collections,
    ClassificationAreas,
    Titles,
    // "Usuários"
    Students,
    Enrolments,
    Teachers,
    Staff,
    // "Relatórios"
    Labels,
    CollectionListing,
    Statistics,
    Novelties,
    ReportGenerator,
    // "Utilitários"
    Reservations,
    SqlConsole,
    StudentImport,
    DuplicateMerge,
    ReceiptPrinter,
    MoveLibraryToServer,
    Backup,
    // "Ajuda"
    About,
    // The tool bar.
    AuthorsTool,
    PublishersTool,
    TitlesTool,
    LoanDeskTool,
    StatisticsTool,
    DashboardTool,
    ReportsTool,
    InventoryTool,
    ExitTool,
};

// Where an entry sits and what it shows. `menu` is the menu path ("Cadastros/Autoria"), or
// empty for a tool button.
struct MenuEntryInfo {
    MenuEntry entry;
    const char* menu;
    const char* caption;
    bool needsSignIn;
    bool separatorBefore = false;

    bool isTool() const { return *menu == '\0'; }
    // The entry's object name: "Arquivo/Biblioteca", "tool/Empréstimo".
    QString path() const;
};

// Every entry, in the order the menus and the tool bar show them.
std::span<const MenuEntryInfo> menuEntries();
const MenuEntryInfo& menuEntryInfo(MenuEntry entry);

} // namespace nuvo
