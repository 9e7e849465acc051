#include "catalogue/windows/catalogue_windows.h"

#include "catalogue/last_confirmed_codes.h"
#include "catalogue/windows/area_tree_window.h"
#include "catalogue/windows/authority_window.h"
#include "catalogue/windows/title_window.h"
#include "shell/windows/window_registry.h"

#include <utility>

namespace nuvo {

std::shared_ptr<LastConfirmedCodes>
registerCatalogueWindows(WindowRegistry& registry, Session& session, QWidget* mainWindow) {
    auto codes = std::make_shared<LastConfirmedCodes>();
    using E = MenuEntry;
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
        registry.add(entry, [&session, codes, authority, mainWindow] {
            AuthorityWindow::open(session, *codes, authority, mainWindow);
        });
    for (MenuEntry titles : {E::Titles, E::TitlesTool})
        registry.add(titles, [&session, codes, &registry, mainWindow] {
            TitleWindow::open(session, *codes, registry, mainWindow);
        });
    registry.add(E::ClassificationAreas,
                 [&session, mainWindow] { AreaTreeWindow::open(session, mainWindow); });
    return codes;
}

} // namespace nuvo
