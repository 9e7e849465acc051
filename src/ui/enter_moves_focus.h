#pragma once

class QWidget;

namespace nuvo {

// In the program's forms the Enter key moves to the next box instead of closing the dialog.
void enterMovesToNextBox(QWidget* box);

} // namespace nuvo
