#include "legalmaps/store/MonthlyDeclarationStore.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "data/OperationLock.h"
#include "data/Schema.h"
#include "data/UserWorkRows.h"
#include "platform/Error.h"
#include "platform/FixedWidthFile.h"
#include "platform/Format.h"
#include "platform/Money.h"
#include "platform/Paths.h"
#include "platform/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>

#include <limits>

namespace zz::legalmaps {

namespace {

const QString kT1 = QStringLiteral("MAPA_DMRAT1");
const QString kT2 = QStringLiteral("MAPA_DMRAT2");
const QString kT3 = QStringLiteral("MAPA_DMRAT3");
const QString kNoEntity = QStringLiteral("000000000");
constexpr int kRecord = 172;

struct Receipt
{
    int recnro = 0;
    QDate date;
    int establishment = 0;
    int employee = 0;
    QString type;
    double gross = 0, irs = 0, caixa = 0, dues = 0, surtax = 0;
    bool open = false;
};

struct Line
{
    int trans = 0;
    QString tipo;
    double abono = 0, desconto = 0, exempt = 0;
    bool irs = false, surtax = false, caixa = false;
    QString family;
    int calculo = 0;
    QString year;
};

struct Trans
{
    QString nature;
    bool retained = false;
    QString code;   // DMR_TMOV
};

struct Worker
{
    QString nif;
    QString name;
};

// One income type being formed for a receipt, in euros.
struct Part
{
    double working = 0;
    double earlier = 0;
    QString earlierYear;
    double irs = 0, surtax = 0, caixa = 0;
    qint64 incomeCents() const { return Money::toUnits(working + earlier); }
};

// One worker line, in cents.
struct WorkerLine
{
    int linha = 0;
    QString nif;
    QString type;
    QString earlierYear;
    qint64 earlier = 0, working = 0, irs = 0, caixa = 0, dues = 0, surtax = 0;
};

bool isNineDigits(const QString &s)
{
    if (s.size() != 9)
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QString text(const QSqlQuery &q, int i) { return q.value(i).toString(); }

bool yes(const QSqlQuery &q, int i) { return q.value(i).toString().trimmed() == QLatin1String("S"); }

// The same test on a native row, without making a text of it.
bool yes(const NativeQuery &q, int i) { return QByteArrayView(q.utf8(i)).trimmed() == "S"; }
QString text(const NativeQuery &q, int i) { return q.text(i); }

// An earning line counts with its subject part (by its year's rule), a deduction against it.
double subjectAmount(const Line &l, bool earlierRule)
{
    if (l.tipo == QLatin1String("A"))
        return earlierRule ? subjectEarlierYear(l.abono, l.exempt) : subjectWorkingYear(l.abono, l.exempt);
    if (l.tipo == QLatin1String("D"))
        return -l.desconto;
    return 0;
}

} // namespace

void ensureMonthlyDeclarationTables(Database &company)
{
    ensureUserTables(company, {kT1, kT2, kT3});
}

DeclarationRun runMonthlyDeclaration(Database &company, const DeclarationRequest &rq, const DeclarationProgress &progress)
{
    if (rq.month < 1 || rq.month > 12)
        throw Error(QStringLiteral("Mês Inválido"));
    const OperationLock lock(company, kMonthlyDeclarationOperation);
    ensureMonthlyDeclarationTables(company);
    DeclarationRun run;
    auto problem = [&run](const QString &text) {
        if (!run.problems.contains(text))
            run.problems << text;
    };

    const QVariant trainee =
        company.scalar(QStringLiteral("SELECT ESTAGIO FROM PARGER WHERE ANO = ? AND REGISTO = 1"), {rq.year});
    if (!trainee.isValid())
        throw Error(QStringLiteral("Parâmetros Gerais Inexistentes"));
    const int traineeTrans = trainee.toInt();
    const int year = rq.year.toInt();
    const QDate first(year, rq.month, 1);
    if (!first.isValid())
        throw Error(QStringLiteral("Ano de trabalho inválido: %1").arg(rq.year));
    const QVariantList period{company.dialect().toDb(first), company.dialect().toDb(first.addMonths(1))};
    const QString where = QStringLiteral("M.DATA >= ? AND M.DATA < ? AND (M.TIPOFUNC IS NULL OR M.TIPOFUNC <> 'N')");

    QHash<int, Trans> transactions;
    {
        QSqlQuery q = company.query(QStringLiteral("SELECT CODIGO, NATREM, RETENSAO, DMR_TMOV FROM SQSSALSTANDARD.TRANS"));
        while (q.next())
            transactions.insert(q.value(0).toInt(), {text(q, 1).trimmed(), yes(q, 2), text(q, 3).trimmed()});
    }
    QHash<QPair<int, int>, Worker> workers;
    {
        NativeQuery q(company, QStringLiteral("SELECT ESTABEL, CODIGO, CONTRIB, NOME FROM FUNC"));
        while (q.next())
            workers.insert({q.intValue(0), q.intValue(1)}, {text(q, 2).trimmed(), text(q, 3)});
    }
    // The receipts and their lines are the bulk of the run: read natively, without a QVariant
    // for every value.
    std::vector<Receipt> receipts;
    {
        NativeQuery q(company,
                      QStringLiteral("SELECT M.RECNRO, M.DATA, M.ESTNRO, M.FUNCNRO, M.TIPOFUNC, M.VALBRUTO, M.IRS, M.CAIXA, "
                                     "M.SINDICATO, M.IRS_EXTRA, M.FECHADO FROM RECIBOMAS M WHERE %1 ORDER BY M.RECNRO")
                          .arg(where),
                      period);
        while (q.next()) {
            Receipt r;
            r.recnro = q.intValue(0);
            r.date = q.date(1);
            r.establishment = q.intValue(2);
            r.employee = q.intValue(3);
            r.type = text(q, 4).trimmed();
            r.gross = q.doubleValue(5);
            r.irs = q.doubleValue(6);
            r.caixa = q.doubleValue(7);
            r.dues = q.doubleValue(8);
            r.surtax = q.doubleValue(9);
            r.open = !yes(q, 10);
            receipts.push_back(std::move(r));
        }
    }
    QHash<int, std::vector<Line>> lines;
    {
        NativeQuery q(company,
                      QStringLiteral("SELECT D.RECNRO, D.TRSNRO, D.TIPO, D.ABONO, D.DESCONTO, D.VALNSUJEITO, D.IRS, "
                                     "D.IRS_EXTRA, D.CAIXA, D.AGRUPATRANS, D.CALCULO, D.ANO FROM RECIBODET D JOIN RECIBOMAS M "
                                     "ON M.RECNRO = D.RECNRO WHERE %1 ORDER BY D.RECNRO, D.TRSNRO")
                          .arg(where),
                      period);
        int current = 0;
        std::vector<Line> *of = nullptr;
        while (q.next()) {
            Line l;
            l.trans = q.intValue(1);
            l.tipo = text(q, 2).trimmed();
            l.abono = q.doubleValue(3);
            l.desconto = q.doubleValue(4);
            l.exempt = q.doubleValue(5);
            l.irs = yes(q, 6);
            l.surtax = yes(q, 7);
            l.caixa = yes(q, 8);
            l.family = text(q, 9).trimmed();
            l.calculo = q.intValue(10);
            l.year = text(q, 11).trimmed();
            // The lines come in receipt order: one look-up per receipt, not per line.
            const int recnro = q.intValue(0);
            if (!of || recnro != current) {
                current = recnro;
                of = &lines[recnro];
            }
            of->push_back(std::move(l));
        }
    }
    run.receipts = static_cast<int>(receipts.size());
    const int total = run.receipts;
    auto report = [&progress, total](int phase, int done, int &last) {
        if (!progress || total == 0)
            return;
        const int percent = done * 100 / total;
        if (percent != last)
            progress(phase, last = percent);
    };
    static const std::vector<Line> kNoLines;
    auto linesOf = [&lines](int recnro) -> const std::vector<Line> & {
        const auto it = lines.constFind(recnro);
        return it == lines.cend() ? kNoLines : *it;
    };

    // Phase 1: subject income and withholdings of every receipt but the trainees'.
    bool have004 = false;
    qint64 rs[5] = {0, 0, 0, 0, 0};
    int last = -1;
    for (int i = 0; i < total; ++i) {
        const Receipt &r = receipts[static_cast<size_t>(i)];
        if (r.open)
            run.openReceipts.push_back({r.establishment, r.employee, workers.value({r.establishment, r.employee}).name,
                                        r.date});
        if (r.type != QLatin1String("T")) {
            double exempt = 0;
            for (const Line &l : linesOf(r.recnro))
                if (l.calculo != 24)
                    exempt += l.exempt;
            rs[0] += Money::toUnits(r.gross - exempt);
            rs[1] += Money::toUnits(r.irs);
            rs[2] += Money::toUnits(r.caixa);
            rs[3] += Money::toUnits(r.dues);
            rs[4] += Money::toUnits(r.surtax);
            have004 = true;
        }
        report(1, i + 1, last);
    }

    // Phase 2: income not subject, every receipt.
    qint64 rns = 0;
    last = -1;
    for (int i = 0; i < total; ++i) {
        const Receipt &r = receipts[static_cast<size_t>(i)];
        double value = 0;
        for (const Line &l : linesOf(r.recnro))
            if (l.exempt != 0 && l.abono != 0 && l.calculo != 24)
                value += notSubject(l.abono, l.exempt);
        rns += Money::toUnits(value);
        report(2, i + 1, last);
    }

    // Phase 3: the worker lines, merged by (NIF, type) in the order they are created.
    std::vector<WorkerLine> out;
    QHash<QPair<QString, QString>, size_t> lineIndex;
    const QString year4 = rq.year;
    auto isEarlier = [&year4](const Line &l) { return !l.year.isEmpty() && l.year != year4; };
    last = -1;
    for (int i = 0; i < total; ++i) {
        const Receipt &r = receipts[static_cast<size_t>(i)];
        report(3, i + 1, last);
        const auto w = workers.constFind({r.establishment, r.employee});
        if (w == workers.cend()) {
            problem(QStringLiteral("Funcionário -> %1 %2 Inexistente !!!").arg(r.establishment).arg(r.employee));
            continue;
        }
        // Every line the passes consider needs its transaction.
        std::vector<std::pair<const Line *, const Trans *>> considered;
        bool missing = false;
        for (const Line &l : linesOf(r.recnro)) {
            if (l.calculo == 24)
                continue;
            const auto t = transactions.constFind(l.trans);
            if (t == transactions.cend()) {
                problem(QStringLiteral("ERRO Transação -> %1Inexistente!!!  Funcionário : %2").arg(l.trans).arg(r.employee));
                missing = true;
                continue;
            }
            considered.emplace_back(&l, &*t);
        }
        if (missing)
            continue;

        bool nifChecked = false;
        bool nifValid = false;
        auto write = [&](const QString &type, const Part &p, double irs, double caixa, double dues, double surtax) {
            if (!nifChecked) {
                nifChecked = true;
                nifValid = isNineDigits(w->nif);
                if (!nifValid)
                    problem(QStringLiteral("Nif Inválido !!! Estabel. %1 Func. %2 : \"%3\"")
                                .arg(r.establishment)
                                .arg(r.employee)
                                .arg(w->nif));
            }
            if (!nifValid)
                return;
            const QPair<QString, QString> key(w->nif, type);
            auto at = lineIndex.constFind(key);
            if (at == lineIndex.cend()) {
                WorkerLine nl;
                nl.linha = static_cast<int>(out.size()) + 1;
                nl.nif = w->nif;
                nl.type = type;
                nl.earlierYear = p.earlierYear;
                at = lineIndex.insert(key, out.size());
                out.push_back(std::move(nl));
            }
            WorkerLine &wl = out[*at];
            wl.earlier += Money::toUnits(p.earlier);
            wl.working += Money::toUnits(p.working);
            wl.irs += Money::toUnits(irs);
            wl.caixa += Money::toUnits(caixa);
            wl.dues += Money::toUnits(dues);
            wl.surtax += Money::toUnits(surtax);
        };
        auto isSubject = [](const Line &l, const Trans &t) {
            if (!l.irs || l.calculo == 24 || t.retained)
                return false;
            if ((t.nature == QLatin1String("R") || t.nature == QLatin1String("A")) && l.exempt >= l.abono)
                return false;
            return true;
        };
        auto addSubject = [&isEarlier](Part &p, const Line &l) {
            const bool earlier = isEarlier(l);
            const double v = subjectAmount(l, earlier);
            p.irs += v;
            if (l.surtax)
                p.surtax += v;
            if (l.caixa)
                p.caixa += v;
            if (earlier) {
                p.earlier += v;
                p.earlierYear = l.year;
            } else {
                p.working += v;
            }
        };

        // Receipt bases and marks.
        double irsBase = 0, surtaxBase = 0, caixaBase = 0;
        bool christmas = false, holiday = false, other = false, duesGiven = false;
        for (const auto &[l, t] : considered) {
            if (!isSubject(*l, *t))
                continue;
            const double v = subjectAmount(*l, false);
            irsBase += v;
            if (l->surtax)
                surtaxBase += v;
            if (l->caixa)
                caixaBase += v;
            if (l->family == QLatin1String("SN"))
                christmas = true;
            else if (l->family == QLatin1String("SF"))
                holiday = true;
            else
                other = true;
        }
        auto familyPart = [&](auto belongs) {
            Part p;
            for (const auto &[l, t] : considered)
                if (isSubject(*l, *t) && belongs(l->family))
                    addSubject(p, *l);
            return p;
        };
        auto takeDues = [&]() {
            const double d = duesGiven ? 0.0 : r.dues;
            duesGiven = true;
            return d;
        };

        // "A  ": every family but the two subsidies.
        double aIrs = 0, aCaixa = 0, aSurtax = 0;
        {
            const Part p = familyPart([](const QString &f) { return f != QLatin1String("SN") && f != QLatin1String("SF"); });
            if (p.incomeCents() != 0) {
                if (!christmas && !holiday) {
                    aIrs = r.irs;
                    aCaixa = r.caixa;
                    aSurtax = r.surtax;
                } else {
                    aIrs = declarationShare(r.irs, p.irs, irsBase);
                    aCaixa = declarationShare(r.caixa, p.caixa, caixaBase);
                    aSurtax = declarationShare(r.surtax, p.surtax, surtaxBase);
                }
                write(QStringLiteral("A  "), p, aIrs, aCaixa, takeDues(), aSurtax);
            }
        }
        // "A3 ": the holiday subsidy.
        double hIrs = 0, hCaixa = 0, hSurtax = 0;
        if (holiday) {
            const Part p = familyPart([](const QString &f) { return f == QLatin1String("SF"); });
            hIrs = declarationShare(r.irs, p.irs, irsBase);
            hCaixa = declarationShare(r.caixa, p.caixa, caixaBase);
            hSurtax = declarationShare(r.surtax, p.surtax, surtaxBase);
            if (!other && !christmas) {
                hIrs = r.irs;
                hCaixa = r.caixa;
                hSurtax = r.surtax;
            } else if (other && !christmas) {
                hIrs = Money::round(r.irs - aIrs, 2);
                hCaixa = Money::round(r.caixa - aCaixa, 2);
                hSurtax = Money::round(r.surtax - aSurtax, 2);
            }
            write(QStringLiteral("A3 "), p, hIrs, hCaixa, takeDues(), hSurtax);
        }
        // "A4 ": the Christmas subsidy takes what is left.
        if (christmas) {
            const Part p = familyPart([](const QString &f) { return f == QLatin1String("SN"); });
            write(QStringLiteral("A4 "), p, Money::round(r.irs - aIrs - hIrs, 2), Money::round(r.caixa - aCaixa - hCaixa, 2),
                  takeDues(), Money::round(r.surtax - aSurtax - hSurtax, 2));
        }
        // Allowances by nature of remuneration, then the coded types: income only.
        auto notSubjectPart = [&](auto belongs) {
            Part p;
            for (const auto &[l, t] : considered) {
                if (!belongs(*t))
                    continue;
                const bool earlier = isEarlier(*l);
                if (earlier)
                    p.earlierYear = l->year;
                if (l->tipo != QLatin1String("A"))
                    continue;
                const double v = notSubject(l->abono, l->exempt);
                (earlier ? p.earlier : p.working) += v;
            }
            return p;
        };
        for (const auto &[nature, type] : {std::pair{"R", "A21"}, std::pair{"A", "A22"}}) {
            const QString n = QString::fromLatin1(nature);
            const Part p = notSubjectPart([&n](const Trans &t) { return t.nature == n; });
            if (p.incomeCents() > 0)
                write(QString::fromLatin1(type), p, 0, 0, 0, 0);
        }
        // "A23": the trainee's bursary and its share of the contributions.
        if (r.type == QLatin1String("T")) {
            Part p;
            double part = 0;
            for (const auto &[l, t] : considered) {
                if (l->trans != traineeTrans)
                    continue;
                if (l->tipo == QLatin1String("A")) {
                    const bool earlier = isEarlier(*l);
                    if (earlier) {
                        p.earlier += l->exempt;
                        p.earlierYear = l->year;
                    } else {
                        p.working += l->exempt;
                    }
                    if (l->caixa)
                        part += l->abono;
                } else if (l->tipo == QLatin1String("D") && l->caixa) {
                    part -= l->desconto;
                }
            }
            if (p.incomeCents() > 0)
                write(QStringLiteral("A23"), p, 0, declarationShare(r.caixa, part, caixaBase + part), 0, 0);
        }
        for (const char *code : {"A20", "A24", "A25", "A30", "A15", "A16", "A18"}) {
            const QString c = QString::fromLatin1(code);
            const Part p = notSubjectPart([&c](const Trans &t) { return t.code == c; });
            if (p.incomeCents() > 0)
                write(c, p, 0, 0, 0, 0);
        }
    }

    // The worker lines' columns are 32-bit.
    for (const WorkerLine &l : out) {
        for (qint64 v : {l.earlier, l.working, l.irs, l.caixa, l.dues, l.surtax})
            if (v > std::numeric_limits<qint32>::max() || v < std::numeric_limits<qint32>::min())
                problem(QStringLiteral("Valor demasiado grande na linha do NIF %1, tipo %2").arg(l.nif, l.type));
    }
    if (!run.problems.isEmpty())
        return run;

    const QString entity = setting(QStringLiteral("NifSegurancaSocial"), QStringLiteral("500715505")).trimmed();
    WorkRows t1{kT1,
                {QStringLiteral("TIPOREG"), QStringLiteral("RS_VALOR"), QStringLiteral("RS_IRS"), QStringLiteral("RS_CAIXA"),
                 QStringLiteral("RS_SIND"), QStringLiteral("RS_SIRS"), QStringLiteral("RI_VALOR"), QStringLiteral("RI_IRS"),
                 QStringLiteral("RI_CAIXA"), QStringLiteral("RI_SIND"), QStringLiteral("RI_SIRS")},
                {}};
    if (have004)
        t1.rows.push_back({QStringLiteral("004"), qlonglong(rs[0]), qlonglong(rs[1]), qlonglong(rs[2]), qlonglong(rs[3]),
                           qlonglong(rs[4]), 0, 0, 0, 0, 0});
    WorkRows t2{kT2,
                {QStringLiteral("TIPOREG"), QStringLiteral("RNS_VALOR"), QStringLiteral("RNS_IRS"), QStringLiteral("RNS_CAIXA"),
                 QStringLiteral("RNS_SIND"), QStringLiteral("RNS_SIRS"), QStringLiteral("TOTAL_VALOR"),
                 QStringLiteral("TOTAL_IRS"), QStringLiteral("TOTAL_CAIXA"), QStringLiteral("TOTAL_SIND"),
                 QStringLiteral("TOTAL_SIRS")},
                {}};
    t2.rows.push_back({QStringLiteral("005"), qlonglong(rns), 0, 0, 0, 0, qlonglong(rs[0] + rns), qlonglong(rs[1]),
                       qlonglong(rs[2]), qlonglong(rs[3]), qlonglong(rs[4])});
    WorkRows t3{kT3,
                {QStringLiteral("TIPOREG"), QStringLiteral("LINHA"), QStringLiteral("NIF"), QStringLiteral("ANOANT_VALOR"),
                 QStringLiteral("ANOANT_ANO"), QStringLiteral("VALOR_ANO"), QStringLiteral("TIPO"), QStringLiteral("LOCAL"),
                 QStringLiteral("IRS"), QStringLiteral("CAIXA_VALOR"), QStringLiteral("CAIXA_ENT1"),
                 QStringLiteral("CAIXA_ENT2"), QStringLiteral("CAIXA_ENT3"), QStringLiteral("SINDICATO"),
                 QStringLiteral("SIRS")},
                {}};
    t3.rows.reserve(out.size());
    const QString blanks(9, QLatin1Char(' '));
    for (const WorkerLine &l : out) {
        // The entity follows the line's total, whichever receipt created it.
        t3.rows.push_back({QStringLiteral("006"), l.linha, l.nif, qlonglong(l.earlier), l.earlierYear, qlonglong(l.working),
                           l.type, QStringLiteral("C "), qlonglong(l.irs), qlonglong(l.caixa),
                           l.caixa != 0 ? entity : kNoEntity, blanks, blanks, qlonglong(l.dues), qlonglong(l.surtax)});
    }
    run.lines = static_cast<int>(out.size());
    replaceUserRows(company, rq.user, {t1, t2, t3});
    return run;
}

// ---------------------------------------------------------------- the file

QString monthlyDeclarationFolder() { return mapSystemPath(QStringLiteral("c:\\Velquarisen\\M10\\")); }

QString monthlyDeclarationFileName(Database &company)
{
    QSqlQuery q = company.query(QStringLiteral("SELECT NIF FROM EMPRESAQP WHERE REGISTO = 1"));
    if (!q.next())
        throw Error(QStringLiteral("Parâmetros Gerais não estão definidos!!"));
    const QString nif = q.value(0).toString().trimmed();
    if (nif.isEmpty())
        throw Error(QStringLiteral("NIF da empresa não está definido - Parêmetros Gerais!!"));
    if (!isNineDigits(nif))
        throw Error(QStringLiteral("NIF da empresa inválido (\"%1\") - Parêmetros Gerais!!").arg(nif));
    return nif + QStringLiteral("_DRM.txt");
}

QString monthlyDeclarationPath(Database &company)
{
    const QString name = monthlyDeclarationFileName(company);
    QString folder = monthlyDeclarationFolder();
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    if (!QFileInfo(folder).isDir())
        throw Error(QStringLiteral("A pasta %1 não existe").arg(QDir::toNativeSeparators(folder)));
    const QString path = safeJoin(folder, name);
    if (path.isEmpty())
        throw Error(QStringLiteral("Nome de ficheiro inválido: %1").arg(name));
    return path;
}

int writeMonthlyDeclarationFile(Database &company, const QString &user, const DeclarationFileOptions &o,
                                const QString &path, const std::function<void(int percent)> &progress)
{
    QSqlQuery qp = company.query(
        QStringLiteral("SELECT NIF, REP_FINANCAS, NIF_TOC, NIF_REPLEGAL FROM EMPRESAQP WHERE REGISTO = 1"));
    if (!qp.next())
        throw Error(QStringLiteral("Parâmetros Gerais não estão definidos!!"));
    const QString nif = qp.value(0).toString().trimmed();
    if (!isNineDigits(nif))
        throw Error(QStringLiteral("NIF da empresa inválido (\"%1\") - Parêmetros Gerais!!").arg(nif));
    const QString taxOffice = qp.value(1).toString();
    const QString accountant = qp.value(2).toString();
    const QString representative = qp.value(3).toString();
    if (o.month < 1 || o.month > 12)
        throw Error(QStringLiteral("Mês Inválido"));
    if (o.year.size() != 4)
        throw Error(QStringLiteral("Ano de trabalho inválido: %1").arg(o.year));
    const QString month = QString::number(o.month).rightJustified(2, QLatin1Char('0'));

    // The rows first: a refusal leaves the previous file as it was.
    QSqlQuery q4 = company.query(QStringLiteral("SELECT RS_VALOR, RS_IRS, RS_CAIXA, RS_SIND, RS_SIRS, RI_VALOR, RI_IRS, "
                                                "RI_CAIXA, RI_SIND, RI_SIRS FROM MAPA_DMRAT1 WHERE UTIL = ? AND TIPOREG = '004'"),
                                 {user});
    if (!q4.next())
        throw Error(QStringLiteral("ERRO REGISTO 004"));
    QSqlQuery q5 = company.query(QStringLiteral("SELECT RNS_VALOR, RNS_IRS, RNS_CAIXA, RNS_SIND, RNS_SIRS, TOTAL_VALOR, "
                                                "TOTAL_IRS, TOTAL_CAIXA, TOTAL_SIND, TOTAL_SIRS FROM MAPA_DMRAT2 "
                                                "WHERE UTIL = ? AND TIPOREG = '005'"),
                                 {user});
    if (!q5.next())
        throw Error(QStringLiteral("ERRO REGISTO 005"));
    const int lineCount =
        company.scalar(QStringLiteral("SELECT COUNT(*) FROM MAPA_DMRAT3 WHERE UTIL = ? AND TIPOREG = '006'"), {user}).toInt();

    FixedWidthFile file(path);
    file.write(FixedRecord(QStringLiteral("001"), kRecord)
                   .constant(QStringLiteral("001"))
                   .constant(QStringLiteral("ASCII02"))
                   .yearMonthDay("data do ficheiro", o.fileDate)
                   .blanksToEnd());
    file.write(FixedRecord(QStringLiteral("002"), kRecord)
                   .constant(QStringLiteral("002"))
                   .constant(QStringLiteral("DMR-AT"))
                   .verbatim("NIF", nif, 9)
                   .digits("ano", o.year, 4)
                   .constant(month)
                   .constant(QStringLiteral("EUR"))
                   .blanksToEnd());
    FixedRecord r3(QStringLiteral("003"), kRecord);
    r3.constant(QStringLiteral("003"))
        .text("REP_FINANCAS", taxOffice, 4)
        .constant(o.firstDeclaration ? QStringLiteral("1") : QStringLiteral("2"))
        .constant(o.article119 ? QStringLiteral("0") : QStringLiteral("3"));
    if (o.firstDeclaration)
        r3.constant(QStringLiteral("00000000"));
    else
        r3.yearMonthDay("data do facto", o.factDate);
    r3.text("NIF_TOC", accountant, 9)
        .text("NIF_REPLEGAL", representative, 9)
        .verbatim("NIF", nif, 9)
        .digits("ano", o.year, 4)
        .constant(month)
        .constant(QStringLiteral("EUR"))
        .blanksToEnd();
    file.write(r3);

    static const char *const k004[] = {"RS_VALOR", "RS_IRS", "RS_CAIXA", "RS_SIND", "RS_SIRS",
                                       "RI_VALOR", "RI_IRS", "RI_CAIXA", "RI_SIND", "RI_SIRS"};
    FixedRecord r4(QStringLiteral("004"), kRecord);
    r4.constant(QStringLiteral("004"));
    for (int i = 0; i < 10; ++i)
        r4.signedNumber(k004[i], q4.value(i).toLongLong(), i % 5 == 0 ? 16 : 15);
    file.write(r4.blanksToEnd());

    static const char *const k005[] = {"RNS_VALOR", "RNS_IRS", "RNS_CAIXA", "RNS_SIND", "RNS_SIRS",
                                       "TOTAL_VALOR", "TOTAL_IRS", "TOTAL_CAIXA", "TOTAL_SIND", "TOTAL_SIRS"};
    static const int w005[] = {16, 15, 15, 15, 15, 17, 16, 16, 16, 16};
    FixedRecord r5(QStringLiteral("005"), kRecord);
    r5.constant(QStringLiteral("005"));
    for (int i = 0; i < 10; ++i)
        r5.signedNumber(k005[i], q5.value(i).toLongLong(), w005[i]);
    file.write(r5.blanksToEnd());

    qint64 sums[6] = {0, 0, 0, 0, 0, 0};
    int written = 0;
    int last = -1;
    NativeQuery q(company,
                  QStringLiteral("SELECT LINHA, NIF, ANOANT_VALOR, ANOANT_ANO, VALOR_ANO, TIPO, LOCAL, IRS, CAIXA_VALOR, "
                                 "CAIXA_ENT1, SINDICATO, SIRS FROM MAPA_DMRAT3 WHERE UTIL = ? AND TIPOREG = '006' "
                                 "ORDER BY LINHA"),
                  {user});
    const QString noYear = QStringLiteral("0000");
    while (q.next()) {
        const qint64 linha = q.intValue(0);
        const QString workerNif = q.text(1).trimmed();
        const qint64 earlier = q.intValue(2);
        const QString earlierYear = q.text(3).trimmed();
        const qint64 working = q.intValue(4);
        const qint64 irs = q.intValue(7);
        const qint64 caixa = q.intValue(8);
        const qint64 dues = q.intValue(10);
        const qint64 surtax = q.intValue(11);
        if (!isNineDigits(workerNif))
            throw Error(QStringLiteral("Nif Inválido !!! Linha %1 : \"%2\"").arg(linha).arg(workerNif));
        // The row's name is made only when a field is refused.
        FixedRecord r(QStringLiteral("006"), kRecord,
                      [linha, workerNif] { return QStringLiteral("Linha %1, NIF %2").arg(linha).arg(workerNif); });
        r.constant(QStringLiteral("006"))
            .signedNumber("LINHA", linha, 7)
            .verbatim("NIF", workerNif, 9)
            .signedNumber("ANOANT_VALOR", earlier, 15)
            .digits("ANOANT_ANO", earlierYear.isEmpty() ? noYear : earlierYear, 4)
            .signedNumber("VALOR_ANO", working, 15)
            .text("TIPO", q.text(5), 3)
            .text("LOCAL", q.text(6), 2)
            .signedNumber("IRS", irs, 14)
            .signedNumber("CAIXA_VALOR", caixa, 14)
            .verbatim("CAIXA_ENT1", q.text(9), 9)
            .constant(kNoEntity)
            .constant(kNoEntity)
            .signedNumber("SINDICATO", dues, 14)
            .signedNumber("SIRS", surtax, 14)
            .blanksToEnd();
        file.write(r);
        sums[0] += earlier;
        sums[1] += working;
        sums[2] += irs;
        sums[3] += caixa;
        sums[4] += dues;
        sums[5] += surtax;
        ++written;
        if (progress && lineCount > 0) {
            const int percent = written * 100 / lineCount;
            if (percent != last)
                progress(last = percent);
        }
    }
    file.write(FixedRecord(QStringLiteral("009"), kRecord)
                   .constant(QStringLiteral("009"))
                   .signedNumber("ANOANT_VALOR", sums[0], 16)
                   .signedNumber("VALOR_ANO", sums[1], 17)
                   .signedNumber("IRS", sums[2], 16)
                   .signedNumber("CAIXA_VALOR", sums[3], 16)
                   .signedNumber("SINDICATO", sums[4], 16)
                   .signedNumber("SIRS", sums[5], 16)
                   .number("registos", qint64(written + 2), 7)
                   .blanksToEnd());
    file.write(FixedRecord(QStringLiteral("099"), kRecord)
                   .constant(QStringLiteral("099"))
                   .number("registos", qint64(written + 4), 9)
                   .blanksToEnd());
    file.write(FixedRecord(QStringLiteral("999"), kRecord)
                   .constant(QStringLiteral("999"))
                   .number("registos", qint64(written + 6), 9)
                   .blanksToEnd());
    file.commit();
    return file.records();
}

} // namespace zz::legalmaps
