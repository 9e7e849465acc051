#pragma once

#include <QWidget>

class QComboBox;
class QLineEdit;

namespace nuvo {

// The search mode drop-down and the search box of the patron lists. The first mode, "Código",
// takes digits only; Enter in the box asks for the search.
class PatronSearchBar : public QWidget {
    Q_OBJECT
public:
    // `upperCase`: the box forces upper case as the operator types.
    PatronSearchBar(const QStringList& modes, bool upperCase, QWidget* parent = nullptr);

    int mode() const;
    void setMode(int mode);
    QString text() const;
    void clear();
    QComboBox* modes() const { return m_modes; }
    QLineEdit* box() const { return m_box; }

signals:
    void searchRequested();

private:
    void followMode();

    QComboBox* m_modes;
    QLineEdit* m_box;
};

} // namespace nuvo
