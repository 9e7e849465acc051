#pragma once

#include "core/prompter.h"

#include <QStringList>

namespace nuvo {

// The prompter of programs that run the rules with nobody at the screen (the bench, the load
// test's desks, the fuzz targets): every question is answered "Não", every input and file
// dialog cancelled, and what was shown or asked is kept as "title|text" (line breaks as
// spaces) for the program to judge.
class DecliningPrompter : public Prompter {
public:
    void show(const QString& text, const QString& title, MessageIcon icon) override;
    bool ask(const QString& text, const QString& title) override;
    bool input(const QString&, const QString&, QString&) override { return false; }
    QString openFile(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&, const QString&) override { return {}; }
    bool openExternal(const QUrl&) override { return false; }
    void copyToClipboard(const QString&) override {}
    void setBusy(bool) override {}

    // What was shown or asked since the last call.
    QStringList takeShown();

private:
    QStringList m_shown;
};

} // namespace nuvo
