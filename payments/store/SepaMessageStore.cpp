/*
 * Supplies the SEPA payroll message with its data and records that it was made. checkSepaBank
 * tests the paying bank, drawSepaNumber takes the next number under a lock, the read functions
 * gather the transfers and addresses, and bookSepaMessage adds the TRANSFBNC row. Drawing and
 * booking belong in one transaction: the number is only a reading of the table, so until a booking
 * is stored the same one would be drawn again.
 */
#include "payments/store/SepaMessageStore.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "data/SqlDialect.h"
#include "payments/core/PayListRules.h"
#include "platform/Nib.h"

#include <QSqlQuery>

namespace zz::payments {

namespace {

// Reads five columns in a row starting at `from`, so a SELECT must list name, two address lines,
// postal code and locality together and in that order.
SepaAddress addressOf(const NativeQuery &q, int from)
{
    return {rightTrimmed(q.text(from)), rightTrimmed(q.text(from + 1)), rightTrimmed(q.text(from + 2)),
            rightTrimmed(q.text(from + 3)), rightTrimmed(q.text(from + 4))};
}

SepaAddress addressOf(const QSqlQuery &q, int from)
{
    return {rightTrimmed(q.value(from).toString()), rightTrimmed(q.value(from + 1).toString()),
            rightTrimmed(q.value(from + 2).toString()), rightTrimmed(q.value(from + 3).toString()),
            rightTrimmed(q.value(from + 4).toString())};
}

} // namespace

// Stops at the first failure: the bank must exist, then have its four identifiers, then pass the
// checks of form, which can thus rely on a text being there.
QString checkSepaBank(Database &db, int banco)
{
    QSqlQuery q = db.query(QStringLiteral("SELECT NOME, NIB, IBAN, BIC, BBAN FROM BANCOS WHERE CODIGO = ?"), {banco});
    if (!q.next())
        return QStringLiteral("Banco Inexistente !!!");
    const QString name = rightTrimmed(q.value(0).toString());
    const char *const missing[] = {" não tem NIB definido", " não tem IBAN definido", " não tem BIC definido",
                                   " não tem BBAN definido"};
    // Message i belongs to column i + 1, since column 0 is the name; the two lists must stay in
    // step.
    for (int i = 0; i < 4; ++i)
        if (q.value(i + 1).toString().trimmed().isEmpty())
            return QStringLiteral("Banco ") + name + QString::fromUtf8(missing[i]);
    const qsizetype bic = q.value(3).toString().trimmed().size();
    if (bic != 8 && bic != 11)
        return QStringLiteral("Banco ") + name + QStringLiteral(" tem BIC inválido");
    if (!Nib::ibanValid(q.value(2).toString().trimmed()))
        return QStringLiteral("Banco ") + name + QStringLiteral(" tem IBAN inválido");
    return QString();
}

int drawSepaNumber(Database &db, int banco)
{
    // The lock comes before the read; otherwise two sessions could see the same maximum and draw
    // the same number.
    db.exec(db.dialect().lockForWrite(QStringLiteral("TRANSFBNC")));
    // MAX is null for a bank with no bookings and converts to 0, so its first number is 1; after
    // 41 comes 42.
    return db.scalar(QStringLiteral("SELECT MAX(DOCNRO) AS DOCNRO FROM TRANSFBNC WHERE BANCO = ?"), {banco}).toInt()
           + 1;
}

std::vector<SepaLine> readSepaLines(Database &db, const QString &year, int month, int estabel, int expected)
{
    std::vector<SepaLine> lines;
    // Only saves reallocations, so a wrong count does no harm unless it is negative, which the
    // cast would turn into an enormous size.
    lines.reserve(static_cast<size_t>(expected));
    // F.NOME and B.NOME are selected twice on purpose: the second copy opens each address block,
    // columns 6 to 10 for the employee and 14 to 18 for the bank. A column inserted earlier shifts
    // all the indexes below.
    NativeQuery q(
        db,
        QStringLiteral("SELECT D.FUNCNRO, D.VALOR, F.CODIGO, F.NOME, F.CONTRIB, F.BANCOCONTA, "
                       "F.NOME, F.MORADA1, F.MORADA2, F.CODPOSTAL, PF.DESIGNACAO, "
                       "B.CODIGO, B.BIC, B.NOME, B.NOME, B.MORADA1, B.MORADA2, B.CODPOSTAL, PB.DESIGNACAO "
                       "FROM PAGAMDET D "
                       "LEFT JOIN FUNC F ON F.ESTABEL = D.ESTABEL AND F.CODIGO = D.FUNCNRO "
                       "LEFT JOIN BANCOS B ON B.CODIGO = F.BANCO2 "
                       "LEFT JOIN SQSSALSTANDARD.CODPOSTAL PF ON PF.CODIGO = F.CODPOSTAL "
                       "LEFT JOIN SQSSALSTANDARD.CODPOSTAL PB ON PB.CODIGO = B.CODPOSTAL "
                       "WHERE D.ANO = ? AND D.MES = ? AND D.ESTABEL = ? AND D.TIPOPAG = 'T' ORDER BY D.FUNCNRO"),
        {year, month, estabel});
    while (q.next()) {
        SepaLine l;
        l.funcNro = q.intValue(0);
        l.valor = q.doubleValue(1);
        l.found = !q.isNull(2);
        l.nome = rightTrimmed(q.text(3));
        l.contrib = q.text(4).trimmed();
        l.conta = rightTrimmed(q.text(5));
        l.address = addressOf(q, 6);
        // The bank is joined through the employee's BANCO2, so a missing employee also means no
        // bank; test found first to name the right cause.
        l.bankFound = !q.isNull(11);
        l.bic = q.text(12).trimmed();
        l.bankName = rightTrimmed(q.text(13));
        l.bankAddress = addressOf(q, 14);
        lines.push_back(std::move(l));
    }
    return lines;
}

SepaAddress readSepaEstablishment(Database &db, int estabel)
{
    QSqlQuery e =
        db.query(QStringLiteral("SELECT E.NOME, E.MORADA1, E.MORADA2, E.CODPOSTAL, P.DESIGNACAO FROM ESTABEL E "
                                "LEFT JOIN SQSSALSTANDARD.CODPOSTAL P ON P.CODIGO = E.CODPOSTAL WHERE E.CODIGO = ?"),
                 {estabel});
    return e.next() ? addressOf(e, 0) : SepaAddress{};
}

std::optional<SepaDebtorBank> readSepaDebtorBank(Database &db, int banco)
{
    QSqlQuery b = db.query(QStringLiteral("SELECT B.IBAN, B.BBAN, B.BIC, B.NOME, B.MORADA1, B.MORADA2, B.CODPOSTAL, "
                                          "P.DESIGNACAO FROM BANCOS B LEFT JOIN SQSSALSTANDARD.CODPOSTAL P "
                                          "ON P.CODIGO = B.CODPOSTAL WHERE B.CODIGO = ?"),
                           {banco});
    if (!b.next())
        return std::nullopt;
    // The three identifiers take columns 0 to 2, so the address block starts at 3.
    return SepaDebtorBank{b.value(0).toString().trimmed(), b.value(1).toString().trimmed(),
                          b.value(2).toString().trimmed(), addressOf(b, 3)};
}

// DOCNRO is not in the insert, so its value is left to the table. The date is stored as midnight
// of the processing day.
void bookSepaMessage(Database &db, int banco, const QDate &dataProc, const QString &util)
{
    db.exec(QStringLiteral("INSERT INTO TRANSFBNC (BANCO, DATDOC, UTILIZADOR) VALUES (?, ?, ?)"),
            {banco, QDateTime(dataProc, QTime(0, 0)), util});
}

} // namespace zz::payments
