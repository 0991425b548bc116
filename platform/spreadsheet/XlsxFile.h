#pragma once

#include "platform/OutputFile.h"

#include <QString>

#include <xlsxwriter.h>

namespace zz::spreadsheet {

// A new .xlsx workbook (libxlsxwriter) written beside its target and put in
// place by commit(); dropped without commit, the target stays as it was.
// Every failure throws zz::Error.
class XlsxFile
{
public:
    explicit XlsxFile(const QString &path);
    ~XlsxFile();
    XlsxFile(const XlsxFile &) = delete;
    XlsxFile &operator=(const XlsxFile &) = delete;

    lxw_workbook *workbook() { return m_workbook; }
    lxw_worksheet *addSheet(const QString &name);
    lxw_format *addFormat();
    // Rows and columns count from 0, as libxlsxwriter counts them.
    void writeString(lxw_worksheet *sheet, int row, int col, const QString &text, lxw_format *format = nullptr);
    void check(lxw_error error) const;
    void commit();

private:
    QString m_path;
    OutputFile m_target;
    QString m_temp;
    lxw_workbook *m_workbook = nullptr;
};

} // namespace zz::spreadsheet
