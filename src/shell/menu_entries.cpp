/*
 * Holds the single table that describes every main-window menu entry and tool button: its menu
 * path, its caption, whether it needs a sign-in and whether a separator comes before it.
 * Compile-time checks require the table to list each MenuEntry once, in enum order. That lets
 * menuEntryInfo find an entry by indexing with its value instead of searching. menuEntries hands
 * out the whole table in display order, and path builds each entry's object name from it.
 */
#include "shell/menu_entries.h"

#include <array>

namespace nuvo {

namespace {

using E = MenuEntry;

// Everything but "Ajuda" and the dashboard and exit buttons waits for a sign-in.
constexpr std::array entries{
    MenuEntryInfo{E::LibraryProfile, "Arquivo", "Biblioteca", true},
    MenuEntryInfo{E::Parameters, "Arquivo", "Parâmetros", true},
    MenuEntryInfo{E::Holidays, "Arquivo", "Feriados", true},
    MenuEntryInfo{E::PixControl, "Arquivo", "Controle Pix", true},
    MenuEntryInfo{E::ChangeMyPassword, "Arquivo", "Alterar minha senha", true},
    MenuEntryInfo{E::Operators, "Arquivo", "Operadores/Usuários", true},
    MenuEntryInfo{E::ConnectionSettings, "Arquivo", "Conexão com a Base de Dados", true},
    MenuEntryInfo{E::Exit, "Arquivo", "Sair", true, true},
    MenuEntryInfo{E::Authors, "Cadastros/Autoria", "Autor", true},
    MenuEntryInfo{E::AuthorRoles, "Cadastros/Autoria", "Tipo Autor", true},
    MenuEntryInfo{E::ResponsibleParties, "Cadastros/Responsabilidade", "Responsáveis", true},
    MenuEntryInfo{E::ResponsibilityRoles, "Cadastros/Responsabilidade", "Tipo Resp.", true},
    MenuEntryInfo{E::MaterialTypes, "Cadastros", "Tipo de Material", true},
    MenuEntryInfo{E::Subjects, "Cadastros", "Assunto", true},
    MenuEntryInfo{E::Publishers, "Cadastros", "Editora", true},
    MenuEntryInfo{E::Languages, "Cadastros", "Idioma", true},
    MenuEntryInfo{E::PlacesOfEdition, "Cadastros", "Local Edição", true},
    MenuEntryInfo{E::CopyOrigins, "Cadastros", "Origem", true},
    MenuEntryInfo{E::CopyLocations, "Cadastros", "Localização", true},
    MenuEntryInfo{E::Collections, "Cadastros", "Coleção", true},
    MenuEntryInfo{E::ClassificationAreas, "Cadastros", "Classificação / Area", true},
    MenuEntryInfo{E::Titles, "Cadastros", "Título / Exemplar", true},
    MenuEntryInfo{E::Students, "Usuários/Alunos", "Cadastro", true},
    MenuEntryInfo{E::Enrolments, "Usuários/Alunos", "Matrículas", true},
    MenuEntryInfo{E::Teachers, "Usuários", "Professores", true},
    MenuEntryInfo{E::Staff, "Usuários", "Funcionários", true},
    MenuEntryInfo{E::Labels, "Relatórios", "Etiquetas", true},
    MenuEntryInfo{E::CollectionListing, "Relatórios", "Listagem do Acervo", true},
    MenuEntryInfo{E::Statistics, "Relatórios", "Estatística", true},
    MenuEntryInfo{E::Novelties, "Relatórios", "Novidades (últimas aquisições)", true},
    MenuEntryInfo{E::ReportGenerator, "Relatórios", "Gerador de Relatórios", true},
    MenuEntryInfo{E::Reservations, "Utilitários", "Reservas", true},
    MenuEntryInfo{E::SqlConsole, "Utilitários", "SQL Plus", true},
    MenuEntryInfo{E::StudentImport, "Utilitários", "Importar Alunos", true},
    MenuEntryInfo{E::DuplicateMerge, "Utilitários", "Ajuste Tabelas", true},
    MenuEntryInfo{E::ReceiptPrinter, "Utilitários", "Configuração Mini Impressora", true},
    MenuEntryInfo{E::MoveLibraryToServer, "Utilitários", "Mover Biblioteca para o Servidor", true},
    MenuEntryInfo{E::Backup, "Utilitários", "Cópia de Segurança", true},
    MenuEntryInfo{E::About, "Ajuda", "Sobre", false},
    MenuEntryInfo{E::AuthorsTool, "", "Autor", true},
    MenuEntryInfo{E::PublishersTool, "", "Editora", true},
    MenuEntryInfo{E::TitlesTool, "", "Títulos", true},
    MenuEntryInfo{E::LoanDeskTool, "", "Empréstimo", true, true},
    MenuEntryInfo{E::StatisticsTool, "", "Estatística", true, true},
    MenuEntryInfo{E::DashboardTool, "", "Dashboard", false},
    MenuEntryInfo{E::ReportsTool, "", "Relatórios", true},
    MenuEntryInfo{E::InventoryTool, "", "Inventário", true},
    MenuEntryInfo{E::ExitTool, "", "Sair", false, true},
};

// The table lists every entry once, in enum order, so an entry is found by its value.
constexpr bool inEnumOrder() {
    // Row i must hold enum value i, so inserting, dropping or swapping a row fails the build here.
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (static_cast<std::size_t>(entries[i].entry) != i)
            return false;
    return true;
}
// Evaluated by the compiler, so a table out of order never reaches a running program.
static_assert(inEnumOrder());
// Together with the order check, this shows that no row follows ExitTool and that none is missing
// at the end.
static_assert(entries.size() == static_cast<std::size_t>(E::ExitTool) + 1);

} // namespace

QString MenuEntryInfo::path() const {
    // Tool buttons share the prefix "tool", so E::LoanDeskTool gives "tool/Empréstimo" and
    // E::Authors gives "Cadastros/Autoria/Autor".
    return (isTool() ? QStringLiteral("tool") : QString::fromUtf8(menu)) + QLatin1Char('/') +
           QString::fromUtf8(caption);
}

std::span<const MenuEntryInfo> menuEntries() {
    // The span views the static table, so it stays valid for as long as the program runs.
    return entries;
}

const MenuEntryInfo& menuEntryInfo(MenuEntry entry) {
    // There is no bounds check here: the static asserts make every enumerator a valid index, e.g.
    // E::Exit reads entries[7].
    return entries[static_cast<std::size_t>(entry)];
}

} // namespace nuvo
