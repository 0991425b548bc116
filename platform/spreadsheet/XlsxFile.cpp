/*
 * Builds an .xlsx workbook with libxlsxwriter in a temporary file in the target's folder, then
 * copies the finished bytes to the target. The constructor reserves that file and opens the
 * workbook on it; sheets, formats and cells follow, and commit() closes the workbook and writes
 * the target. It may be called only once, since it leaves the workbook pointer null. Without it
 * the destructor discards the temporary file.
 */
#include "platform/spreadsheet/XlsxFile.h"

#include "platform/Error.h"
#include "platform/SystemError.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace zz::spreadsheet {

XlsxFile::XlsxFile(const QString &path) : m_path(path), m_target(path)
{
    const QFileInfo info(path);
    QTemporaryFile reserve(info.absolutePath() + QStringLiteral("/.") + info.completeBaseName()
                           + QStringLiteral("-XXXXXX.xlsx"));
    if (!reserve.open())
        throw Error(QStringLiteral("Não foi possível gravar o ficheiro %1: %2").arg(path, fileErrorText(reserve)));
    // The file must outlive this local object, whose destructor would otherwise delete it.
    reserve.setAutoRemove(false);
    m_temp = reserve.fileName();
    reserve.close();
    m_workbook = workbook_new(QFile::encodeName(m_temp).constData());
    if (!m_workbook) {
        // The destructor doesn't run when the constructor throws, so the file is removed here.
        QFile::remove(m_temp);
        throw Error(QStringLiteral("Não foi possível gravar o ficheiro %1").arg(path));
    }
}

XlsxFile::~XlsxFile()
{
    if (m_workbook) {
        // Closing is what frees the workbook, but it also writes the file, so the removal comes
        // after it.
        workbook_close(m_workbook);
        QFile::remove(m_temp);
    }
}

void XlsxFile::check(lxw_error error) const
{
    if (error != LXW_NO_ERROR)
        throw Error(QStringLiteral("Não foi possível gravar a folha de cálculo %1: %2")
                        .arg(m_path, QString::fromUtf8(lxw_strerror(error))));
}

lxw_worksheet *XlsxFile::addSheet(const QString &name)
{
    // Sheet names hold at most 31 characters and none of []:*?/\ .
    QString clean = name;
    for (QChar c : {u'[', u']', u':', u'*', u'?', u'/', u'\\'})
        clean.replace(c, QLatin1Char('_'));
    clean = clean.left(31);
    // A null name lets the library pick its own, such as Sheet1. It returns null for a name
    // already in the workbook, so two names that become equal after the changes above make the
    // second call throw.
    lxw_worksheet *sheet = workbook_add_worksheet(m_workbook, clean.isEmpty() ? nullptr : clean.toUtf8().constData());
    if (!sheet)
        throw Error(QStringLiteral("Não foi possível gravar a folha de cálculo %1").arg(m_path));
    return sheet;
}

lxw_format *XlsxFile::addFormat() { return workbook_add_format(m_workbook); }

void XlsxFile::writeString(lxw_worksheet *sheet, int row, int col, const QString &text, lxw_format *format)
{
    if (text.isEmpty()) {
        if (format)
            check(worksheet_write_blank(sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(col), format));
        return;
    }
    check(worksheet_write_string(sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(col),
                                 text.toUtf8().constData(), format));
}

void XlsxFile::commit()
{
    const lxw_error closed = workbook_close(m_workbook);
    // workbook_close frees the workbook even when it fails; the null keeps the destructor from
    // closing it again.
    m_workbook = nullptr;
    if (closed != LXW_NO_ERROR) {
        QFile::remove(m_temp);
        check(closed);
    }
    // The workbook library writes to a name of its own; the bytes go to the target as every
    // file the program writes.
    QFile written(m_temp);
    const bool read = written.open(QIODevice::ReadOnly);
    const QByteArray bytes = read ? written.readAll() : QByteArray();
    written.close();
    QFile::remove(m_temp);
    if (!read)
        throw Error(QStringLiteral("Não foi possível gravar o ficheiro %1: %2").arg(m_path, fileErrorText(written)));
    if (!m_target.open(QIODevice::WriteOnly) || m_target.write(bytes) != bytes.size() || !m_target.commit())
        throw Error(QStringLiteral("Não foi possível gravar o ficheiro %1: %2").arg(m_path, fileErrorText(m_target)));
}

} // namespace zz::spreadsheet
