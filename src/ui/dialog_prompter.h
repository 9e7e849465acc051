#pragma once

#include "core/prompter.h"

namespace nuvo {

// The program's prompter: Qt message boxes, input boxes and file dialogs over the active window.
class DialogPrompter : public Prompter {
public:
    void show(const QString& text, const QString& title, MessageIcon icon) override;
    bool ask(const QString& text, const QString& title) override;
    bool input(const QString& title, const QString& label, QString& value) override;
    QString openFile(const QString& caption, const QString& filter, const QString& folder) override;
    QString saveFile(const QString& caption, const QString& filter,
                     const QString& suggested) override;
    bool openExternal(const QUrl& url) override;
    void copyToClipboard(const QString& text) override;
    void setBusy(bool busy) override;
};

} // namespace nuvo
