#include "payments/jobs/SapPostingFile.h"

#include "data/Database.h"
#include "payments/jobs/FtpUpload.h"
#include "payments/store/SapPostingFileStore.h"
#include "platform/Error.h"
#include "platform/FixedWidthFile.h"
#include "platform/Format.h"
#include "platform/Money.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "reports/store/CostCentreDistributionStore.h"
#include "tables/core/ReservedCodes.h"

#include <QDir>

namespace zz::payments {

namespace {

bool nonZero(Money::Amount amount) { return Money::roundCents(amount) != 0; }

class Writer
{
public:
    Writer(const QString &key, const QString &entity, QChar separator)
        : m_key(key)
        , m_entity(entity)
        , m_separator(separator)
    {
    }

    FixedRecord posting(const QString &centre, int trsnro, const QString &account, Money::Amount amount, bool credit,
                        const QString &interface, const QString &text)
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

    FixedRecord total(int order, const QString &account, Money::Amount amount, bool credit, const QString &text,
                      int textWidth)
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

    // The file balances, as written: a posting whose debits and credits differ is refused.
    void checkBalance() const
    {
        if (m_debits != m_credits)
            throw Error(QStringLiteral("O ficheiro não foi gerado: os débitos (%1) e os créditos (%2) não coincidem, "
                                       "e a contabilidade não aceita um lançamento que não esteja equilibrado")
                            .arg(Format::money(Money::toDouble(m_debits)), Format::money(Money::toDouble(m_credits))));
    }

private:
    QString field(Money::Amount amount, bool credit, const QString &row)
    {
        const double value = Money::toDouble(amount);
        const QString f = sapAmountField(value, credit, m_separator);
        if (f.isEmpty())
            throw Error(QStringLiteral("Registo (%1), campo Valor: %2 excede as 14 posições do campo")
                            .arg(row, Money::toFixed(value, 2)));
        // What the field says: its side and its amount in cents.
        const Money::Amount posted = QString(f.mid(1)).remove(m_separator).toLongLong() * Money::kCent;
        (f.startsWith(QLatin1Char('-')) ? m_credits : m_debits) += posted;
        return f;
    }

    QString m_key;
    QString m_entity;
    QChar m_separator;
    Money::Amount m_debits = 0, m_credits = 0;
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

namespace {

// The file's name and path; the folder is made when missing.
SapPostingResult target(const SapPostingRequest &rq)
{
    SapPostingResult res;
    res.fileName = sapFileName(rq.selection.establishment, rq.selection.lastDate, rq.written);
    if (!QDir().mkpath(rq.folder))
        throw Error(QStringLiteral("Não foi possível criar a pasta %1").arg(rq.folder));
    res.path = safeJoin(rq.folder, res.fileName);
    return res;
}

// Every record of the file from the user's work rows and the run's totals, accounts and SAP
// codes, into `file`, which is not yet in place.
void writeRecords(Database &company, const SapPostingRequest &rq, const reports::DistributionRun &run,
                  FixedWidthFile &file)
{
    const reports::ReceiptSelection &s = rq.selection;
    const QDate end = s.lastDate;
    const reports::SapTotals &totals = run.result.sap;

    // The run's cost centres, their postings and the company's sums, with the taxes of the
    // company total by kind.
    const SapPostingRows rows = readSapPostingRows(company, rq.user, s.year, s.month(), s.establishment);
    const Money::Amount earnings = rows.earnings;
    const Money::Amount outDeduz = rows.otherDeductions;
    Money::Amount taxes = 0, socialSecurity = 0, irs = 0, irsExtra = 0, unionDues = 0;
    for (const auto &[n, v] : rows.taxes) {
        // Only the amounts withheld on the receipts: a deduction of its own numbered above 900
        // is among the other deductions already, credited on their line.
        if (!tables::isReservedCode(n))
            continue;
        taxes += v;
        // A run takes one class of worker: the liberal professionals' IRS and surtax rows
        // are credited on the lines of the employees' (the same account).
        if (tables::isSocialSecurityRow(n))
            socialSecurity += v;
        else if (n == tables::kTrsIrs || n == tables::kTrsIrsLiberal)
            irs += v;
        else if (n == tables::kTrsIrsExtra || n == tables::kTrsIrsExtraLiberal)
            irsExtra += v;
        else if (n == tables::kTrsUnion)
            unionDues += v;
    }

    Writer w(sapFileKey(s.establishment, s.year, end), sapEntity(s.establishment), rq.decimalSeparator);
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

    // The earnings subject to the charge by kind, and the other deductions of the file; the
    // charges are worked out on those sums, and the cost centres' as their lines post them.
    Money::Amount chargesOrdinary = 0, subjectCommissions = 0, subjectSF = 0, subjectSN = 0, subjectRT = 0;
    Money::Amount otherDeductions = 0;
    // A centre and a transaction as the run read them, with the amounts: read again now, a
    // colleague's change since would post under another family or account than the totals.
    for (const SapCentre &cc : rows.centres) {
        const auto centre = run.centres.constFind(reports::centreKey(cc.code));
        if (centre == run.centres.constEnd())
            continue;
        const QString &interface = centre->interface;
        Money::Amount centreSubject = 0;
        std::vector<std::pair<SapDetail, reports::DistributionInput::Trans>> details;
        for (const SapDetail &d : rows.details.value(cc.code)) {
            const auto t = run.transactions.constFind(d.trsnro);
            if (t != run.transactions.constEnd())
                details.emplace_back(d, *t);
        }
        for (const auto &[d, t] : details) {
            if (d.tipo != QLatin1String("A"))
                continue;
            const Money::Amount subject = t.subject != QLatin1String("N") ? d.valor : 0;
            const QString &family = t.family;
            if (family == QLatin1String("SF")) {
                subjectSF += subject;
                continue;
            }
            if (family == QLatin1String("SN")) {
                subjectSN += subject;
                continue;
            }
            if (family == QLatin1String("RT")) {
                subjectRT += subject;
                continue;
            }
            if (d.valor == 0 || d.trsnro == 171)
                continue;
            const bool commission = family == QLatin1String("CM");
            if (commission && t.account.startsWith(QLatin1Char('4'))) {
                subjectCommissions += subject;
                continue;
            }
            file.write(w.posting(cc.code, d.trsnro, t.account, d.valor, false, interface, d.designation));
            // A commission posted on its own account carries no charge.
            if (!commission)
                centreSubject += subject;
        }
        for (const auto &[d, t] : details) {
            if (d.tipo == QLatin1String("D") && d.trsnro == 311)
                file.write(w.posting(cc.code, d.trsnro, t.account, d.valor, true, interface, d.designation));
        }
        const Money::Amount centreCharge = sapEmployerCharge(centreSubject);
        chargesOrdinary += centreCharge;
        if (centreCharge != 0)
            file.write(w.posting(cc.code, 0, kSapChargeAccount, centreCharge, false, interface,
                                 QStringLiteral("TSU - Encargos Empresa")));
        otherDeductions += cc.otherDeductions;
    }

    // The company's total lines, in their order; each only when it has an amount, the net
    // pay always.
    auto total = [&](int order, const QString &account, Money::Amount amount, bool credit, const QString &text,
                     int width = 40) { file.write(w.total(order, account, amount, credit, text, width)); };
    // The run's totals are read as amounts here.
    const auto amount = [](double stored) { return Money::amountOf(stored); };
    total(1, QStringLiteral("42814100"), earnings - outDeduz - taxes - amount(totals.total311), true,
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
        total(6, QStringLiteral("42320000"), otherDeductions, true,
              QStringLiteral("Descontos funcionários- Tribunais"));
    if (nonZero(amount(totals.total171)))
        total(7, totals.account171, amount(totals.total171), false, QStringLiteral("FERIAS N/GOZADAS ANO ANT. CESS"));
    // Each charge at cents as its debit line posts it; the credit of the charges is their sum,
    // so that per-line rounding cannot leave the file a cent out of balance.
    const Money::Amount chargeCommissions = sapEmployerCharge(subjectCommissions);
    const Money::Amount chargeSF = sapEmployerCharge(subjectSF);
    const Money::Amount chargeSN = sapEmployerCharge(subjectSN);
    const Money::Amount chargeRT = sapEmployerCharge(subjectRT);
    if (nonZero(amount(totals.commissions)))
        total(8, totals.commissionsAccount, amount(totals.commissions) + chargeCommissions, false,
              QStringLiteral("COMISSÕES"));
    const Money::Amount charges = chargesOrdinary + chargeSF + chargeSN + chargeRT + chargeCommissions;
    if (nonZero(charges))
        total(9, QStringLiteral("42700000"), charges, true, QStringLiteral("TSU - Encargos Empresa"), 50);
    if (nonZero(amount(totals.familySF)))
        total(10, QStringLiteral("42820020"), amount(totals.familySF) + chargeSF, false, QStringLiteral("Férias"), 50);
    if (nonZero(amount(totals.familySN)))
        total(11, QStringLiteral("42816100"), amount(totals.familySN) + chargeSN, false, QStringLiteral("Natal"), 50);
    if (nonZero(amount(totals.familyRT)))
        total(12, QStringLiteral("64111100"), amount(totals.familyRT) + chargeRT, false, QStringLiteral("Retroactivos"),
              50);
    w.checkBalance();
    plain(QStringLiteral("END OF FILE"));
}

} // namespace

SapPostingResult writeSapPostingFile(Database &company, const SapPostingRequest &rq,
                                     const reports::DistributionRun &run)
{
    SapPostingResult res = target(rq);
    FixedWidthFile file(res.path);
    writeRecords(company, rq, run, file);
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
        // The reads in a snapshot of their own, with nothing written meanwhile: a colleague's
        // save between two of them neither changes what they see nor refuses the writes after.
        reports::DistributionRun run =
            reports::readCostCentreDistribution(company, rq.selection, reports::DistributionVariant::Sap, {}, progress);
        if (!run.reachedEnd) {
            res.run = std::move(run.result);
            res.error = res.run.stop;
            return res;
        }
        if (!run.result.notes.empty()) {
            // The postings would be incomplete: the rows stay for the user to look at.
            reports::writeCostCentreDistribution(company, rq.user, run);
            res.run = std::move(run.result);
            res.error = QStringLiteral("O ficheiro não foi gerado: o processamento deixou de fora\n")
                        + reports::notesText(res.run.notes);
            return res;
        }
        // Checked before the transaction, so that its first statement is a write: on SQLite a
        // transaction that read first is refused its write once a colleague has committed.
        reports::ensureCostCentreTables(company);
        SapPostingResult written = target(rq);
        FixedWidthFile file(written.path);
        {
            // The rows and the file that reads them in one transaction, so that another run of
            // the user cannot change the rows in between; the file goes into the folder only
            // once the rows are committed, so that a file there always has its rows.
            Transaction t(company);
            reports::writeCostCentreDistribution(company, rq.user, run);
            writeRecords(company, rq, run, file);
            file.sync();
            t.commit();
        }
        file.commit();
        written.lines = readFixedWidthFile(written.path);
        written.run = std::move(run.result);
        res = std::move(written);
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
