#pragma once

#include "reports/labels/windows/label_window.h"

namespace nuvo {

class Session;

// Opens a label model in the visual designer ("Template Editor - Nuvo"): the model takes its rows
// from the label window, so the designer offers the label fields instead of data views, and its
// preview lays the model out over the library's first copies.
LabelDesignerOpener labelDesigner(Session& session);

} // namespace nuvo
