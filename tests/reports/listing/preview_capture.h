#pragma once

#include "reports/preview/report_preview_window.h"
#include "support/pdf_reader.h"
#include "support/scripted_prompter.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <gtest/gtest.h>

namespace nuvo::test {

// The previews open now.
inline QList<report::ReportPreviewWindow*> openPreviews() {
    QList<report::ReportPreviewWindow*> previews;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* preview = qobject_cast<report::ReportPreviewWindow*>(widget);
            preview && preview->isVisible())
            previews << preview;
    return previews;
}

// Saves the one preview open as a PDF at `path`, as the operator would from its tool bar, closes
// it and returns the text of each page.
inline QStringList savePreviewAsPdf(ScriptedPrompter& prompts, const QString& path) {
    const QList<report::ReportPreviewWindow*> previews = openPreviews();
    if (previews.size() != 1) {
        ADD_FAILURE() << previews.size() << " previews open";
        return {};
    }
    prompts.queuePath(path);
    EXPECT_TRUE(previews[0]->savePdf());
    previews[0]->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return pdfPages(path);
}

} // namespace nuvo::test
