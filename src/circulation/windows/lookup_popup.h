#pragma once

class QComboBox;

namespace nuvo {

// A lookup box whose list drops down as a table, one column per field of the box's model (set
// the model first). Without a header the list reads like the closed box.
void dropDownAsTable(QComboBox* box, bool withHeader);
// After the list is filled: the columns fit their contents and the list is as wide as they
// need, never narrower than the box.
void fitDropDown(QComboBox* box);

} // namespace nuvo
