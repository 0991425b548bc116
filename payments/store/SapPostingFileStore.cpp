#include "payments/store/SapPostingFileStore.h"

#include "data/Database.h"
#include "payments/jobs/FtpUpload.h"
#include "platform/Error.h"
#include "platform/FixedWidthFile.h"
#include "platform/Money.h"
#include "platform/Paths.h"
#include "platform/Settings.h"

#include <QDir>
#include <QHash>
#include <QSqlQuery>

#include <optional>
#include <vector>

namespace zz::payments {

using reports::kTotais;

namespace {

// One CCUSTODET row as the file reads it, with its transaction.
struct DetRow
{
    int trsnro = 0;
    QString designation;
    QString tipo;
    double valor = 0;
    QString account;     // TRANS.CONTABCRE
    QString subject;     // TRANS.MAPCXA_SN
    QString family;      // TRANS.AGRUPATRANS
};

struct CentreRow
{
    QString code;
    double otherDeductions = 0;
    QString interface;
};

bool nonZero(double amount) { return Money::toUnits(amount, 2) != 0; }

class Writer
{
public:
    Writer(const QString &key, const QString &entity, QChar separator)
        : m_key(key), m_entity(entity), m_separator(separator)
    {
    }

    FixedRecord posting(const QString &centre, int trsnro, const QString &account, double amount, bool credit,
                        const QString &interface, const QString &text) const
    {
        const QString row = trsnro ? QStringLiteral("CCusto %1, Trans. %2").arg(centre).arg(trsnro)
                                   : QStringLiteral("CCusto %1, Encargos").arg(centre);
        FixedRecord r(QStringLiteral("E"), 134, row);
        r.constant(QStringLiteral("E"))
            .verbatim("Chave", m_key, 16)
            .text("Conta", account, 17)
            .constant(field(amount, credit, row))
            .blanks(17)
            .text("Interface", interface, 10)
            .blanks(18)
            .text("Texto", text, 40);
        return r;
    }

    FixedRecord total(int order, const QString &account, double amount, bool credit, const QString &text,
                      int textWidth) const
    {
        const QString row = QStringLiteral("Total %1").arg(order);
        FixedRecord r(QStringLiteral("A"), 88 + textWidth, row);
        r.constant(QStringLiteral("A"))
            .verbatim("Chave", m_key, 16)
            .text("Conta", account, 17)
            .blanks(17)
            .constant(field(amount, credit, row))
            .verbatim("Entidade", m_entity, 4)
            .blanks(18)
            .text("Texto", text, textWidth);
        return r;
    }

private:
    QString field(double amount, bool credit, const QString &row) const
    {
        const QString f = sapAmountField(amount, credit, m_separator);
        if (f.isEmpty())
            throw Error(QStringLiteral("Registo (%1), campo Valor: %2 excede as 14 posições do campo")
                            .arg(row, Money::toFixed(amount, 2)));
        return f;
    }

    QString m_key;
    QString m_entity;
    QChar m_separator;
};

} // namespace

QChar sapDecimalSeparator(QString *error)
{
    // An ini file needs the comma quoted (",") or named; the point is the default.
    const QString s = setting(QStringLiteral("SapSeparadorDecimal"), QStringLiteral(".")).trimmed().toLower();
    if (s.isEmpty() || s == QLatin1String(".") || s == QLatin1String("ponto"))
        return QLatin1Char('.');
    if (s == QLatin1String(",") || s == QLatin1String("virgula") || s == QStringLiteral("vírgula"))
        return QLatin1Char(',');
    if (error)
        *error = QStringLiteral("SapSeparadorDecimal deve ser \".\" ou \",\" (está \"%1\")").arg(s);
    return QChar();
}

QString sapEntity(int establishment) { return establishment == 1 ? QStringLiteral("KTAV") : QStringLiteral("KDUN"); }

QString sapFileName(int establishment, const QDate &endDate, const QDateTime &written)
{
    return QStringLiteral("FIPY%1_%2_%3.out")
        .arg(sapEntity(establishment))
        .arg(endDate.day())
        .arg(written.toString(QStringLiteral("yyyyMMddHHmmss")));
}

QString sapFileKey(int establishment, const QString &year, const QDate &endDate)
{
    return QStringLiteral("%1-%2-%3-%4 ")
        .arg(sapEntity(establishment), year.trimmed())
        .arg(endDate.month(), 2, 10, QLatin1Char('0'))
        .arg(endDate.day(), 2, 10, QLatin1Char('0'));
}

QString sapAmountField(double amount, bool credit, QChar separator)
{
    qint64 cents = Money::toUnits(amount, 2);
    // A negative amount is posted on the other side: the receiving side reads no minus
    // inside the field.
    if (cents < 0) {
        cents = -cents;
        credit = !credit;
    }
    const QString text =
        QStringLiteral("%1%2%3").arg(cents / 100).arg(separator).arg(cents % 100, 2, 10, QLatin1Char('0'));
    if (text.size() > 14)
        return QString();
    return (credit ? QStringLiteral("-") : QStringLiteral(" ")) + text.rightJustified(14, QLatin1Char('0'));
}

SapPostingResult writeSapPostingFile(Database &company, const SapPostingRequest &rq, const reports::SapTotals &totals)
{
    const reports::ReceiptSelection &s = rq.selection;
    const QDate end = s.lastDate;
    const QVariantList key{rq.user, s.year, s.month(), s.establishment};
    const QString where = QStringLiteral("UTIL = ? AND ANO = ? AND MES = ? AND ESTABEL = ?");

    SapPostingResult res;
    res.fileName = sapFileName(s.establishment, end, rq.written);
    if (!QDir().mkpath(rq.folder))
        throw Error(QStringLiteral("Não foi possível criar a pasta %1").arg(rq.folder));
    res.path = safeJoin(rq.folder, res.fileName);

    // The cost centres of the run that exist in the year, with their SAP code.
    std::vector<CentreRow> centres;
    {
        QSqlQuery q = company.query(
            QStringLiteral("SELECT M.CCUSTO, M.OUTDEDUZ, C.INTERFACE FROM CCUSTOMAS M "
                           "INNER JOIN CCUSTO C ON C.ANO = M.ANO AND C.CODIGO = M.CCUSTO "
                           "WHERE M.UTIL = ? AND M.ANO = ? AND M.MES = ? AND M.ESTABEL = ? ORDER BY M.CCUSTO"),
            key);
        while (q.next())
            centres.push_back({q.value(0).toString(), q.value(1).toDouble(), q.value(2).toString().trimmed()});
    }
    // Their earnings and the deductions of transaction 311, with the transactions' data.
    QHash<QString, std::vector<DetRow>> lines;
    {
        QSqlQuery q = company.query(
            QStringLiteral("SELECT D.CCUSTO, D.TRSNRO, D.TRSDES, D.TIPO, D.VALOR, T.CONTABCRE, T.MAPCXA_SN, T.AGRUPATRANS "
                           "FROM CCUSTODET D INNER JOIN CCUSTO C ON C.ANO = D.ANO AND C.CODIGO = D.CCUSTO "
                           "INNER JOIN SQSSALSTANDARD.TRANS T ON T.CODIGO = D.TRSNRO "
                           "WHERE D.UTIL = ? AND D.ANO = ? AND D.MES = ? AND D.ESTABEL = ? "
                           "AND (D.TIPO = 'A' OR (D.TIPO = 'D' AND D.TRSNRO = 311)) ORDER BY D.CCUSTO, D.TRSNRO"),
            key);
        while (q.next())
            lines[q.value(0).toString()].push_back({q.value(1).toInt(), q.value(2).toString(), q.value(3).toString(),
                                                    q.value(4).toDouble(), q.value(5).toString().trimmed(),
                                                    q.value(6).toString().trimmed(), q.value(7).toString().trimmed()});
    }
    // The company's sums: earnings and other deductions of the cost centres, and the
    // taxes of the company total.
    const double earnings =
        company
            .scalar(QStringLiteral("SELECT SUM(VALOR) FROM CCUSTODET WHERE %1 AND TIPO = 'A' AND CCUSTO <> ?").arg(where),
                    key + QVariantList{kTotais})
            .toDouble();
    const double outDeduz =
        company.scalar(QStringLiteral("SELECT SUM(OUTDEDUZ) FROM CCUSTOMAS WHERE %1 AND CCUSTO <> ?").arg(where),
                       key + QVariantList{kTotais})
            .toDouble();
    double taxes = 0, socialSecurity = 0, irs = 0, irsExtra = 0, unionDues = 0;
    {
        QSqlQuery q = company.query(
            QStringLiteral("SELECT TRSNRO, VALOR FROM CCUSTODET WHERE %1 AND CCUSTO = ? AND TIPO = 'D' AND TRSNRO > 900")
                .arg(where),
            key + QVariantList{kTotais});
        while (q.next()) {
            const int n = q.value(0).toInt();
            const double v = q.value(1).toDouble();
            taxes += v;
            if (n > 990 && n < 1001)
                socialSecurity += v;
            else if (n == 1010)
                irs = v;
            else if (n == 1011)
                irsExtra = v;
            else if (n == 1030)
                unionDues = v;
        }
    }

    const Writer w(sapFileKey(s.establishment, s.year, end), sapEntity(s.establishment), rq.decimalSeparator);
    FixedWidthFile file(res.path);
    auto plain = [&](const QString &text) {
        FixedRecord r(text, static_cast<int>(text.size()));
        file.write(r.constant(text));
    };
    plain(QStringLiteral("BEGIN OF FILE"));
    plain(QStringLiteral("Number of Records = 000001"));
    {
        FixedRecord h(QStringLiteral("H"), 42);
        h.constant(QStringLiteral("H"))
            .verbatim("Chave", sapFileKey(s.establishment, s.year, end), 16)
            .constant(QStringLiteral("PT02"))
            .yearMonthDay("Data", end)
            .yearMonth("Periodo", end)
            .number("Ultimo dia", qint64(end.daysInMonth()), 2)
            .constant(QStringLiteral("EUR  "));
        file.write(h);
    }

    // The charges by kind and the other deductions of the file.
    double chargeOrdinary = 0, chargeCommissions = 0, chargeSF = 0, chargeSN = 0, chargeRT = 0;
    double otherDeductions = 0;
    for (const CentreRow &cc : centres) {
        double centreCharge = 0;
        const std::vector<DetRow> &rows = lines.value(cc.code);
        for (const DetRow &d : rows) {
            if (d.tipo != QLatin1String("A"))
                continue;
            const double charge = d.subject != QLatin1String("N") ? d.valor * kSapEmployerChargeRate / 100 : 0.0;
            if (d.family == QLatin1String("SF")) {
                chargeSF += charge;
                continue;
            }
            if (d.family == QLatin1String("SN")) {
                chargeSN += charge;
                continue;
            }
            if (d.family == QLatin1String("RT")) {
                chargeRT += charge;
                continue;
            }
            if (d.valor == 0 || d.trsnro == 171)
                continue;
            const bool commission = d.family == QLatin1String("CM");
            if (commission && d.account.startsWith(QLatin1Char('4'))) {
                chargeCommissions += charge;
                continue;
            }
            file.write(w.posting(cc.code, d.trsnro, d.account, d.valor, false, cc.interface, d.designation));
            // A commission posted on its own account carries no charge.
            if (!commission) {
                chargeOrdinary += charge;
                centreCharge += charge;
            }
        }
        for (const DetRow &d : rows) {
            if (d.tipo == QLatin1String("D") && d.trsnro == 311)
                file.write(w.posting(cc.code, d.trsnro, d.account, d.valor, true, cc.interface, d.designation));
        }
        if (centreCharge != 0)
            file.write(w.posting(cc.code, 0, kSapChargeAccount, centreCharge, false, cc.interface,
                                 QStringLiteral("TSU - Encargos Empresa")));
        otherDeductions += cc.otherDeductions;
    }

    // The company's total lines, in their order; each only when it has an amount, the net
    // pay always.
    auto total = [&](int order, const QString &account, double amount, bool credit, const QString &text,
                     int width = 40) { file.write(w.total(order, account, amount, credit, text, width)); };
    total(1, QStringLiteral("42814100"), earnings - outDeduz - taxes - totals.total311, true,
          QStringLiteral("Valor Líquido"));
    if (nonZero(socialSecurity))
        total(2, QStringLiteral("42700000"), socialSecurity, true,
              QStringLiteral("Descontos funcionários- Segurança Social"));
    if (nonZero(irs))
        total(3, QStringLiteral("42761000"), irs, true, QStringLiteral("Descontos funcionários- IRS"));
    if (nonZero(irsExtra))
        total(4, QStringLiteral("42761000"), irsExtra, true, QStringLiteral("Descontos funcionários- Sobretaxa IRS"));
    if (nonZero(unionDues))
        total(5, QStringLiteral("42770000"), unionDues, true, QStringLiteral("Descontos funcionários- Sindicato"));
    if (nonZero(otherDeductions))
        total(6, QStringLiteral("42320000"), otherDeductions, true, QStringLiteral("Descontos funcionários- Tribunais"));
    if (nonZero(totals.total171))
        total(7, totals.account171, totals.total171, false, QStringLiteral("FERIAS N/GOZADAS ANO ANT. CESS"));
    if (nonZero(totals.commissions))
        total(8, totals.commissionsAccount, totals.commissions + chargeCommissions, false, QStringLiteral("COMISSÕES"));
    const double charges = chargeOrdinary + chargeSF + chargeSN + chargeRT + chargeCommissions;
    if (nonZero(charges))
        total(9, QStringLiteral("42700000"), charges, true, QStringLiteral("TSU - Encargos Empresa"), 50);
    if (nonZero(totals.familySF))
        total(10, QStringLiteral("42820020"), totals.familySF + chargeSF, false, QStringLiteral("Férias"), 50);
    if (nonZero(totals.familySN))
        total(11, QStringLiteral("42816100"), totals.familySN + chargeSN, false, QStringLiteral("Natal"), 50);
    if (nonZero(totals.familyRT))
        total(12, QStringLiteral("64111100"), totals.familyRT + chargeRT, false, QStringLiteral("Retroactivos"), 50);
    plain(QStringLiteral("END OF FILE"));
    file.commit();
    res.lines = readFixedWidthFile(res.path);
    return res;
}

SapPostingResult processSapPosting(Database &company, const SapPostingRequest &rq,
                                   const reports::DistributionProgress &progress)
{
    SapPostingResult res;
    try {
        res.error = reports::checkSelection(company, rq.selection);
        if (!res.ok())
            return res;
        std::optional<Transaction> own;
        if (!company.inTransaction())
            own.emplace(company);
        res.run = reports::distributeCostCentres(company, rq.user, rq.selection, reports::DistributionVariant::Sap, {},
                                                 progress);
        if (!res.run.done) {
            res.error = res.run.stop;
            return res;
        }
        if (!res.run.notes.empty()) {
            // The postings would be incomplete: the rows stay for the user to look at.
            if (own)
                own->commit();
            res.error = QStringLiteral("O ficheiro não foi gerado: o processamento deixou de fora\n") +
                        reports::notesText(res.run.notes);
            return res;
        }
        reports::DistributionResult run = res.run;
        res = writeSapPostingFile(company, rq, run.sap);
        res.run = std::move(run);
        if (own)
            own->commit();
    } catch (const Error &e) {
        res.error = e.message();
        res.lines.clear();
        res.path.clear();
    }
    return res;
}

QString sendSapPostingFile(const QString &root, const QString &path)
{
    const FtpConfig cfg = readFtpSettings(root, QStringLiteral("SAP"));
    if (!cfg.configured)
        return cfg.error;
    return ftpUpload(cfg.settings, path, kSapRemoteFolder);
}

} // namespace zz::payments
