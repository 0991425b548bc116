/*
 * Checks the fields that choose receipts and turns the choice into SQL. A check answers an empty
 * string when the field is accepted and a message otherwise. The list and the count both take
 * their WHERE from receiptFilter, so they cover the same receipts.
 */
#include "reports/store/ReceiptSelectionStore.h"

#include "data/Database.h"

#include <QDateTime>

namespace zz::reports {

QString checkEstablishment(Database &company, const QString &text, int *code)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok)
        return kMsgEstabInvalido;
    if (!company.scalar(QStringLiteral("SELECT CODIGO FROM ESTABEL WHERE CODIGO = ?"), {n}).isValid())
        return kMsgEstabInexistente;
    // Reached only once the establishment is found, so a refused text leaves the caller's number
    // as it was.
    if (code)
        *code = n;
    return QString();
}

QString checkSelection(Database &company, const ReceiptSelection &s)
{
    // The first message found is the answer; the establishment, which needs a query, is looked up
    // only when both dates pass.
    QString e = checkStartDate(s.firstDate, s.year);
    if (e.isEmpty())
        e = checkDatePair(s.firstDate, s.lastDate);
    if (e.isEmpty())
        e = checkEstablishment(company, QString::number(s.establishment));
    return e;
}

ReceiptFilter receiptFilter(const ReceiptSelection &s)
{
    ReceiptFilter f;
    // The end day is taken whole, whatever time a receipt's date carries.
    f.where = QStringLiteral("M.ANO = :WAno AND M.DATA >= :WData1 AND M.DATA < :WData2 AND M.ESTNRO = :WEstabel "
                             "AND M.FECHADO = 'S' AND ");
    // The null test is needed because TIPOFUNC <> 'L' is not true for a null.
    f.where += s.kind == EmployeeClass::Liberal ? QStringLiteral("M.TIPOFUNC = 'L'")
                                                : QStringLiteral("(M.TIPOFUNC <> 'L' OR M.TIPOFUNC IS NULL)");
    // With an end date of 31 March, WData2 is 1 April at 00:00, so a receipt dated 31 March 18:30
    // is in.
    f.params = {{QStringLiteral("WAno"), s.year},
                {QStringLiteral("WData1"), QDateTime(s.firstDate, QTime(0, 0))},
                {QStringLiteral("WData2"), QDateTime(s.lastDate.addDays(1), QTime(0, 0))},
                {QStringLiteral("WEstabel"), s.establishment}};
    return f;
}

QSqlQuery selectReceipts(Database &company, const ReceiptSelection &s, const QString &columns)
{
    const ReceiptFilter f = receiptFilter(s);
    return company.queryNamed(QStringLiteral("SELECT %1 FROM RECIBOMAS M WHERE %2 ORDER BY M.DATA, M.ESTNRO, M.FUNCNRO")
                                  .arg(columns, f.where),
                              f.params);
}

int countReceipts(Database &company, const ReceiptSelection &s)
{
    const ReceiptFilter f = receiptFilter(s);
    QSqlQuery q =
        company.queryNamed(QStringLiteral("SELECT COUNT(*) FROM RECIBOMAS M WHERE %1").arg(f.where), f.params);
    return q.next() ? q.value(0).toInt() : 0;
}

} // namespace zz::reports
