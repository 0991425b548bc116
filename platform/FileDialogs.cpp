#include "platform/FileDialogs.h"

#include "platform/Format.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHash>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMimeDatabase>
#include <QPointer>
#include <QStandardPaths>
#include <QXmlStreamReader>

namespace zz::files {

namespace {

// The European Portuguese name of a file type, from the shared MIME database Qt reads too: Qt
// gives it only in the language of the process's locale.
QString typeName(const QMimeType &type)
{
    static QHash<QString, QString> known; // the file list asks from the interface's thread only
    const auto found = known.constFind(type.name());
    if (found != known.constEnd())
        return *found;
    QString name;
    QFile xml(
        QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("mime/%1.xml").arg(type.name())));
    if (xml.open(QIODevice::ReadOnly)) {
        QXmlStreamReader reader(&xml);
        while (name.isEmpty() && !reader.atEnd()) {
            reader.readNext();
            if (reader.isStartElement() && reader.name() == QLatin1String("comment")
                && reader.attributes().value(QLatin1String("xml:lang")) == QLatin1String("pt"))
                name = reader.readElementText();
        }
    }
    if (name.isEmpty())
        name = type.comment().isEmpty() ? type.name() : type.comment();
    known.insert(type.name(), name);
    return name;
}

// The file list as Qt's model gives it, but for the sizes, types and modification dates,
// which Qt writes in the machine's locale whatever the program's.
class ProgramFileList : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        enum { kSizeColumn = 1, kTypeColumn = 2, kDateColumn = 3 };
        auto *files = qobject_cast<QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
        case kSizeColumn:
            if (!files->isDir(source))
                return QLocale(QLocale::Portuguese, QLocale::Portugal).formattedDataSize(files->size(source));
            break;
        case kTypeColumn:
            if (!files->isDir(source) && files->fileInfo(source).isFile()) {
                // Told once per file: a type may be told by the file's first bytes.
                const QString path = files->filePath(source);
                auto found = m_typeOf.constFind(path);
                if (found == m_typeOf.constEnd())
                    found = m_typeOf.insert(path, typeName(m_types.mimeTypeForFile(files->fileInfo(source))));
                return *found;
            }
            break;
        case kDateColumn:
            return Format::dateTime(files->lastModified(source));
        default:
            break;
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    QMimeDatabase m_types;
    mutable QHash<QString, QString> m_typeOf;
};

void useProgramFileList(QFileDialog &dialog)
{
    if (!dynamic_cast<ProgramFileList *>(dialog.proxyModel()))
        dialog.setProxyModel(new ProgramFileList(&dialog));
}

// Catches the file dialogs Qt builds itself as they are shown.
class EveryFileDialog : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            if (auto *dialog = qobject_cast<QFileDialog *>(watched))
                useProgramFileList(*dialog);
        return false;
    }
};

} // namespace

void prepare(QFileDialog &dialog)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    useProgramFileList(dialog);
}

void prepareEveryFileDialog()
{
    // Qt's own dialog everywhere, so that the filter below reaches every one.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    static QPointer<EveryFileDialog> filter;
    if (!filter) {
        filter = new EveryFileDialog(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(filter);
    }
}

QString openFileName(QWidget *parent, const QString &caption, const QString &folder, const QString &filter)
{
    QFileDialog dialog(parent, caption, folder, filter);
    prepare(dialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString saveFileName(QWidget *parent, const QString &caption, const QString &path, const QString &filter,
                     QString *chosenFilter)
{
    QFileDialog dialog(parent, caption, path, filter);
    prepare(dialog);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (chosenFilter && !chosenFilter->isEmpty())
        dialog.selectNameFilter(*chosenFilter);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    if (chosenFilter)
        *chosenFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles().constFirst();
}

} // namespace zz::files
