/*
 * Registers, for each catalogue menu or tool entry, a callback on the WindowRegistry that opens
 * the matching window: authority lists, titles or classification areas. Each callback captures the
 * session and main window, so both must outlive the registry's entries.
 */
#include "catalogue/windows/catalogue_windows.h"

#include "catalogue/windows/area_tree_window.h"
#include "catalogue/windows/authority_window.h"
#include "catalogue/windows/title_window.h"
#include "shell/windows/window_registry.h"

#include <utility>

namespace nuvo {

void registerCatalogueWindows(WindowRegistry& registry, Session& session, QWidget* mainWindow) {
    using E = MenuEntry;
    // Authors and Publishers each appear twice, so their menu entry and their tool button open the
    // same list.
    const std::pair<MenuEntry, Authority> lists[] = {
        {E::Authors, Authority::Authors},
        {E::AuthorsTool, Authority::Authors},
        {E::AuthorRoles, Authority::AuthorRoles},
        {E::ResponsibleParties, Authority::ResponsibleParties},
        {E::ResponsibilityRoles, Authority::ResponsibilityRoles},
        {E::MaterialTypes, Authority::MaterialTypes},
        {E::Subjects, Authority::Subjects},
        {E::Publishers, Authority::Publishers},
        {E::PublishersTool, Authority::Publishers},
        {E::Languages, Authority::Languages},
        {E::PlacesOfEdition, Authority::PlacesOfEdition},
        {E::CopyOrigins, Authority::CopyOrigins},
        {E::CopyLocations, Authority::CopyLocations},
        {E::Collections, Authority::Collections},
    };
    for (const auto& [entry, authority] : lists)
        registry.add(entry, [&session, authority, mainWindow] {
            AuthorityWindow::open(session, authority, mainWindow);
        });
    for (MenuEntry titles : {E::Titles, E::TitlesTool})
        registry.add(titles, [&session, &registry, mainWindow] {
            TitleWindow::open(session, registry, mainWindow);
        });
    registry.add(E::ClassificationAreas,
                 [&session, mainWindow] { AreaTreeWindow::open(session, mainWindow); });
}

} // namespace nuvo
