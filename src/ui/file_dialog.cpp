/*
 * Builds the program's non-native file dialog and a helper that runs it and returns the chosen
 * path. A proxy over the dialog's file list rewrites the displayed size and date columns with the
 * default QLocale and passes everything else through. The constructor chooses save or
 * existing-file mode from the accept mode, and starts in a folder or with a file name proposed.
 */
#include "ui/file_dialog.h"

#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

namespace nuvo {

namespace {

// The file list's size and date columns written in the application's locale; the file system
// model itself writes them in the machine's.
class LocalisedFilesProxy : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        // When the source is not a file system model, or for any role but display, the source's
        // value is used unchanged.
        if (!files || role != Qt::DisplayRole)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
        case sizeColumn:
            if (!files->isDir(source))
                return QLocale().formattedDataSize(files->size(source));
            break;
        case dateColumn:
            return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        default:
            break;
        }
        return QIdentityProxyModel::data(index, role);
    }

    static constexpr int sizeColumn = 1;
    static constexpr int dateColumn = 3;
};

} // namespace

FileDialog::FileDialog(QWidget* parent, QFileDialog::AcceptMode mode, const QString& caption,
                       const QString& start, const QString& filter)
    : QFileDialog(parent, caption, QString(), filter) {
    // Proxy models and the dialog's locale only take effect in Qt's own dialog, not the native
    // one.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(mode);
    setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    setLocale(QLocale());
    setProxyModel(new LocalisedFilesProxy(this));
    const QFileInfo startInfo(start);
    // For example, the start "/out/plan.xlsx", which is not a folder, opens /out with "plan.xlsx"
    // proposed.
    if (start.isEmpty() || startInfo.isDir()) {
        setDirectory(start);
    } else {
        setDirectory(startInfo.absolutePath());
        selectFile(startInfo.fileName());
    }
}

QString FileDialog::ask(QWidget* parent, QFileDialog::AcceptMode mode, const QString& caption,
                        const QString& start, const QString& filter) {
    FileDialog dialog(parent, mode, caption, start, filter);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

} // namespace nuvo
