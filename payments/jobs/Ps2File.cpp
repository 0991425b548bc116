/*
 * Turns the rebuilt transfer list of one month and establishment into a bank file of fixed
 * 80-character records. The list is rebuilt and read inside one transaction, which is committed
 * before the file is begun. The bank's account, the file's path and each employee's account are
 * then checked, and the count and total gathered from the details go into the closing record.
 * Refusals and file errors come back as text in the result.
 */
#include "payments/jobs/Ps2File.h"

#include "data/Database.h"
#include "platform/Error.h"
#include "platform/FixedWidthFile.h"
#include "platform/Money.h"
#include "platform/Nib.h"
#include "platform/OfficialPaths.h"
#include "platform/Paths.h"

namespace zz::payments {

namespace {
constexpr int kLength = 80;
} // namespace

Ps2Result writePs2File(Database &db, const PayListRequest &rq, const QDate &dataValor, const Progress &progress)
{
    Ps2Result res;
    // The rebuild and the reading go in one transaction: another clerk's run of the same
    // period cannot change the list between them.
    Transaction t(db);
    const PayListResult list = rebuildPayList(db, rq, progress);
    res.leftOut = list.leftOut;
    if (!list.ok()) {
        res.error = list.error;
        return res;
    }
    res.path = ps2Path(db, rq.year);

    const std::optional<Ps2Bank> bank = readPs2Bank(db, rq.banco);
    if (!bank) {
        res.error = QStringLiteral("Banco Inexistente !!!");
        return res;
    }
    const QString &bankName = bank->name;
    const QString &debitNib = bank->debitNib;
    const std::vector<Ps2Row> rows = readPs2Rows(db, rq.year, rq.month, rq.estabel);
    // From here on the rebuilt list stays, even if the file is refused below; the returns above
    // leave the transaction uncommitted and the earlier list in place.
    t.commit();

    if (rows.empty()) {
        // The file is emptied: last month's transfers must not be sent again as this one's.
        res.emptyList = true;
        res.error = QStringLiteral("Não foram encontrados movimentos");
        // This comes before the checks of the debit account and the path, so an unusable debit
        // account does not keep the old file from being emptied.
        if (!res.path.isEmpty()) {
            try {
                FixedWidthFile empty(res.path);
                empty.commit();
            } catch (const Error &e) {
                // The old transfers may still be in the file, so this failure replaces the milder
                // message.
                res.error = e.message();
            }
        }
        return res;
    }
    if (Nib::check(debitNib) != Nib::Check::Ok) {
        res.error = QStringLiteral("Banco ") + bankName + QStringLiteral(" não tem NIB válido");
        return res;
    }
    if (res.path.isEmpty()) {
        res.error =
            QStringLiteral("O nome do ficheiro das transferências bancárias não está definido nos Parâmetros Gerais");
        return res;
    }
    try {
        FixedWidthFile file(res.path);
        // The widths must add up to kLength: 9 + 21 + 3 + 8 + 39 = 80.
        file.write(FixedRecord(QStringLiteral("Cabeçalho"), kLength)
                       .constant(QStringLiteral("PS2108000"))
                       .verbatim("NIB", debitNib, 21)
                       .constant(QStringLiteral("EUR"))
                       .yearMonthDay("Data Valor", dataValor)
                       .constant(QString(39, QLatin1Char('0'))));
        qint64 total = 0;
        for (const Ps2Row &r : rows) {
            if (!r.found) {
                res.error = QStringLiteral("Funcionário Inexistente ") + QString::number(r.funcNro);
                return res;
            }
            if (r.conta.size() != 21) {
                res.error = QStringLiteral("Nº de Digitos do NIB Errado, Func.Nº : ") + QString::number(r.funcNro);
                return res;
            }
            // The row text names the employee in an error about a field. Widths: 9 + 21 + 13 + 37
            // = 80.
            FixedRecord d(QStringLiteral("Detalhe"), kLength, QStringLiteral("Func.Nº %1").arg(r.funcNro));
            d.constant(QStringLiteral("PS2208000")).verbatim("NIB", r.conta, 21).cents("Valor", r.valor, 13);
            d.constant(QString(37, QLatin1Char('0')));
            file.write(d);
            total += Money::toUnits(r.valor);
            ++res.details;
        }
        // Written last because its count and total come from the loop. Widths: 15 + 14 + 13 + 38 =
        // 80.
        file.write(FixedRecord(QStringLiteral("Final"), kLength)
                       .constant(QStringLiteral("PS2908000000000"))
                       .number("Nº Registos", qint64(res.details), 14)
                       .number("Total", total, 13)
                       .constant(QString(38, QLatin1Char('0'))));
        file.commit();
        rememberWrittenFile(res.path);
        res.totalCents = total;
    } catch (const Error &e) {
        // The count grew while the records were being written, but none of them reached the
        // target.
        res.details = 0;
        res.error = e.message();
    }
    return res;
}

} // namespace zz::payments
