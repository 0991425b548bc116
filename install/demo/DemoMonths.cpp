// The demo's months. Each month before the open one is done as the clerk would have done it
// at its end: a few absences and overtime typed, the automatic movements run, the receipts
// processed, the transfers sent to the banks, the social security and monthly declaration
// files written, and the month closed. The open month gets the typed movements so far and
// its automatic movements on the install day, and waits for "Processar".
#include "install/demo/DemoSupport.h"

#include "data/Calendar.h"
#include "data/Database.h"
#include "legalmaps/jobs/MonthlyDeclaration.h"
#include "legalmaps/jobs/SocialSecurityMap.h"
#include "legalmaps/store/MonthlyDeclarationStore.h"
#include "legalmaps/store/SocialSecurityMapStore.h"
#include "payments/jobs/MonthClosing.h"
#include "payments/jobs/PayListRun.h"
#include "payments/jobs/SepaMessage.h"
#include "payments/store/TransferHashStore.h"
#include "payroll/jobs/AutomaticMovements.h"
#include "payroll/jobs/ReceiptRun.h"
#include "payroll/store/MovementsStore.h"
#include "platform/Error.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>

namespace zz::demo {

namespace {

QDate lastDay(int year, int month) { return QDate(year, month, 1).addMonths(1).addDays(-1); }

int workingDaysOf(Database &company, const QString &year, const QDate &date)
{
    const std::optional<payroll::YearParameters> p = payroll::readYearParameters(company, year);
    return p ? payroll::workingDaysOf(*p, date) : 22;
}

void automaticMovements(DemoContext &c, const QDate &date)
{
    payroll::AutoRequest ar;
    ar.date = date;
    ar.workingDays = workingDaysOf(c.company, c.year(), date);
    ar.estabelFrom = 1;
    ar.estabelTo = 2;
    ar.codigoFrom = 1;
    ar.codigoTo = 999;
    // The subsidy plan pays the holiday subsidy with June and the Christmas one with November.
    ar.ferias = date.month() == 6;
    ar.natal = date.month() == 11;
    ar.workingYear = c.year();
    ar.workingDate = date;
    const payroll::AutoReport r = payroll::runAutomaticMovements(c.company, ar);
    if (r.stopped)
        throw Error(r.messages.join(QLatin1Char(' ')));
}

struct Typed
{
    int estabel, codigo, trsnro;
    double horas, dias;
};

// What the clerk typed in the month: three absences, some overtime.
std::vector<Typed> typedIn(int month)
{
    return {
        {1, 4, 40, 0, 1.0 + month % 2}, // an unjustified absence
        {1, 13, 41, 0, 1},              // a justified one with loss of pay
        {2, 103, 41, 0, 2},
        {1, 2, 30, 4.0 + month % 3, 0}, // overtime
        {1, 5, 30, 2, 0},
        {2, 101, 30, 6, 0},
        {2, 105, 31, 3, 0},
    };
}

bool isAbsence(const Typed &t) { return t.trsnro == 40 || t.trsnro == 41; }

// Typed before the automatic movements, as the clerk does: an absence's days are taken off
// the meal allowance those make.
void typedMovements(DemoContext &c, const QDate &date)
{
    const QString year = c.year();
    for (const Typed &t : typedIn(date.month())) {
        payroll::EntryValues v;
        v.ano = year;
        v.horas = t.horas;
        v.dias = t.dias;
        if (isAbsence(t))
            v.subAlim = static_cast<int>(t.dias);
        payroll::storeEntry(c.company, {date, t.estabel, t.codigo, t.trsnro}, v, year);
    }
}

// The meal allowance of the head office is kept day by day from the calendar: every working
// day but those of an absence, which fall on the month's first working days.
void mealAllowanceDays(DemoContext &c, const QDate &date)
{
    const QString year = c.year();
    const QList<QDate> working = calendarWorkingDays(c.company, year, date.month());
    const std::vector<Typed> typed = typedIn(date.month());
    for (const DemoEmployee &e : demoEmployees()) {
        if (e.estabel != 1 || QLatin1String(e.tipoFunc) == QLatin1String("L"))
            continue;
        const payroll::MovementKey key{date, e.estabel, e.codigo, 2};
        if (!payroll::readMovement(c.company, key))
            continue;
        payroll::fillWorkingDays(c.company, key, QStringLiteral("Sub.Alimentação"), 8, year);
        int absent = 0;
        for (const Typed &t : typed)
            if (isAbsence(t) && t.estabel == e.estabel && t.codigo == e.codigo)
                absent += static_cast<int>(t.dias);
        for (int i = 0; i < absent && i < working.size(); ++i)
            payroll::deleteDay(c.company, key, working.at(i).day());
    }
}

payroll::RunReport processReceipts(DemoContext &c, const QDate &date)
{
    payroll::RunRequest rq;
    rq.date = date;
    rq.workingDays = workingDaysOf(c.company, c.year(), date);
    rq.estabelFrom = 1;
    rq.estabelTo = 2;
    rq.codigoFrom = 1;
    rq.codigoTo = 999;
    rq.workingYear = c.year();
    rq.workingDate = date;
    return payroll::runReceipts(c.company, rq);
}

// Transfers to the banks by SEPA message, one a month per establishment, and the cash list.
void pay(DemoContext &c, const QDate &date)
{
    const QString folder = QDir(c.options.root).filePath(QStringLiteral("Interfaces"));
    for (int estabel : {1, 2}) {
        payments::SepaRequest rq;
        rq.list.type = payments::PayType::Transfer;
        rq.list.year = c.year();
        rq.list.month = date.month();
        rq.list.estabel = estabel;
        rq.list.banco = estabel;
        rq.list.dataProc = date;
        rq.dataValor = date;
        rq.util = c.options.demoUser;
        rq.initiatorId = QStringLiteral("50000000000");
        rq.created = QDateTime(date, QTime(10, 0));
        rq.folder = folder;
        const payments::SepaResult r = payments::writeSepaMessage(c.company, rq);
        if (!r.ok())
            throw Error(r.error);
        payments::PayListRequest cash = rq.list;
        cash.type = payments::PayType::Cash;
        cash.banco = 0;
        payments::rebuildPayList(c.company, cash);
    }
}

// A month's file once it was sent: the name the program gives this month's file, with the
// period added, in the same folder, so the months sent lie beside the one being made.
QString sentFile(const QString &path, const QString &period)
{
    const QFileInfo f(path);
    const QString ext = f.suffix().isEmpty() ? QString() : QLatin1Char('.') + f.suffix();
    return QDir(f.absolutePath()).filePath(f.completeBaseName() + QLatin1Char('_') + period + ext);
}

void declare(DemoContext &c, int month)
{
    const QString user = c.options.demoUser;
    const QString period = QStringLiteral("%1_%2").arg(c.year()).arg(month, 2, 10, QLatin1Char('0'));
    const QString socialSecurity = mapSystemPath(kDemoSocialSecurityFile, c.options.root);
    legalmaps::SocialSecurityRequest ss;
    ss.user = user;
    ss.year = c.year();
    ss.month = month;
    for (int estabel : {1, 2}) {
        ss.establishment = estabel;
        const legalmaps::SocialSecurityRun r = legalmaps::runSocialSecurityMap(c.company, ss);
        if (!r.complete())
            throw Error(r.problems.join(QLatin1Char('\n')));
        legalmaps::writeSocialSecurityFile(
            c.company, user, sentFile(socialSecurity, period + QLatin1Char('_') + QString::number(estabel)));
    }
    const legalmaps::DeclarationRun d = legalmaps::runMonthlyDeclaration(c.company, {user, c.year(), month});
    if (!d.complete())
        throw Error(d.problems.join(QLatin1Char('\n')));
    legalmaps::DeclarationFileOptions f;
    f.year = c.year();
    f.month = month;
    f.fileDate = lastDay(c.today.year(), month).addDays(10);
    const QString declaration = QDir(QDir(c.options.root).filePath(QStringLiteral("M10")))
                                    .filePath(legalmaps::monthlyDeclarationFileName(c.company));
    legalmaps::writeMonthlyDeclarationFile(c.company, user, f, sentFile(declaration, period));
}

} // namespace

void writeMonths(DemoContext &c)
{
    c.files.folder(QStringLiteral("Interfaces"));
    c.files.folder(QStringLiteral("M10"));
    c.files.folder(QStringLiteral("SegSocial"));
    payments::ensureTransferHashTable(c.company);
    const int y = c.today.year();
    for (int month = 1; month < c.openMonth(); ++month) {
        const QDate date = lastDay(y, month);
        typedMovements(c, date);
        automaticMovements(c, date);
        mealAllowanceDays(c, date);
        const payroll::RunReport run = processReceipts(c, date);
        if (!run.unfinished.empty())
            throw Error(payroll::reportLines(run).join(QLatin1Char('\n')));
        pay(c, date);
        declare(c, month);
        const payments::MonthClosing closed = payments::closeMonth(c.company, c.year(), month, [] { return false; });
        if (closed.outcome != payments::MonthClosing::Outcome::Closed)
            throw Error(QStringLiteral("O mês %1 de demonstração não foi encerrado.").arg(month));
    }
    // The open month's movements carry the install day, the session's working date, which
    // "Processar" proposes.
    typedMovements(c, c.today);
    automaticMovements(c, c.today);
    mealAllowanceDays(c, c.today);
}

} // namespace zz::demo
