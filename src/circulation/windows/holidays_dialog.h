#pragma once

#include "ui/record_list_window.h"

namespace nuvo {

// "Feriados / Recessos": the holiday list in the record list window.
class HolidaysDialog : public RecordListWindow {
    Q_OBJECT
public:
    explicit HolidaysDialog(Session& session, QWidget* parent = nullptr);

    // "Arquivo" > "Feriados".
    static void open(Session& session, QWidget* parent);
};

} // namespace nuvo
