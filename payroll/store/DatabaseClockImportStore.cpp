#include "payroll/store/DatabaseClockImportStore.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "payroll/store/ClockParametersStore.h"
#include "payroll/store/MovementsStore.h"
#include "payroll/store/ReceiptRunStore.h"
#include "platform/Error.h"
#include "platform/Format.h"
#include "platform/Log.h"
#include "platform/Money.h"
#include "platform/Paths.h"
#include "platform/Settings.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <cmath>
#include <map>

namespace zz::payroll {

QString clockDataSourceName()
{
    const QString name = setting(QStringLiteral("RelPontoDSN"), QString()).trimmed();
    return name.isEmpty() ? QStringLiteral("RelPonto") : name;
}

namespace {

// A site may define its data sources per installation in <root>/Programas/odbc.ini: the
// driver manager is pointed at that file, unless ODBCINI was set by whoever started us.
void useInstallationDataSources()
{
    static QMutex mutex;
    static QByteArray ours;
    const QMutexLocker lock(&mutex);
    const QByteArray current = qgetenv("ODBCINI");
    if (!current.isEmpty() && current != ours)
        return;
    const QString file = QDir(rootFolder()).filePath(QStringLiteral("Programas/odbc.ini"));
    if (!QFileInfo(file).isFile())
        return;
    ours = QFile::encodeName(file);
    qputenv("ODBCINI", ours);
}

} // namespace

ClockSource::ClockSource(const QString &dataSource)
{
    useInstallationDataSources();
    static QAtomicInt counter;
    m_name = QStringLiteral("RelPonto-%1").arg(counter.fetchAndAddRelaxed(1));
    bool ok = false;
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_name);
        if (!db.isValid()) {
            error = QStringLiteral("O controlador ODBC não está instalado");
        } else {
            // Nothing is written there: read-only access is asked for.
            db.setDatabaseName(dataSource);
            db.setConnectOptions(QStringLiteral("SQL_ATTR_ACCESS_MODE=SQL_MODE_READ_ONLY;SQL_ATTR_LOGIN_TIMEOUT=15"));
            ok = db.open();
            if (!ok)
                error = db.lastError().text();
        }
    }
    if (!ok) {
        QSqlDatabase::removeDatabase(m_name);
        // The driver manager's own words are for the supporter.
        qCWarning(lcPayroll).noquote() << QStringLiteral("clock data source %1 not opened: %2").arg(dataSource, error);
        if (error.contains(QLatin1String("IM002"))
            || error.contains(QLatin1String("Data source name not found"), Qt::CaseInsensitive))
            throw Error(QStringLiteral("A origem de dados do relógio «%1» não está definida neste computador: "
                                       "peça ao administrador que a defina no ODBC (odbc.ini) com este nome.")
                            .arg(dataSource));
        throw Error(QStringLiteral("Não foi possível abrir a origem de dados do relógio «%1»: %2")
                        .arg(dataSource, error.startsWith(QLatin1String("O controlador"))
                                             ? error
                                             : QStringLiteral("o pormenor ficou no registo do programa")));
    }
}

ClockSource::~ClockSource()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase ClockSource::database() const { return QSqlDatabase::database(m_name, false); }

namespace {

// A number the driver gave as a number, taken as it is: what its text would read back as
// (a float is left to its text, which reads back as another double).
bool asNumber(const QVariant &v, double &out)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
        out = v.toDouble();
        return true;
    default:
        return false;
    }
}

// A whole number from a column: null is 0; text must be digits.
bool wholeOf(const QVariant &v, int &out)
{
    if (v.isNull()) {
        out = 0;
        return true;
    }
    bool ok = false;
    double d = 0;
    if (asNumber(v, d))
        ok = true;
    else
        d = v.toString().trimmed().toDouble(&ok);
    // The range first: a cast of what is out of it (or not a number) is undefined.
    if (!ok || !(d <= 2e9 && d >= -2e9) || d != std::trunc(d))
        return false;
    out = static_cast<int>(d);
    return true;
}

bool numberOf(const QVariant &v, double &out)
{
    if (v.isNull()) {
        out = 0;
        return true;
    }
    if (asNumber(v, out))
        return true;
    bool ok = false;
    out = v.toString().trimmed().toDouble(&ok);
    return ok;
}

bool countedInHours(int calculo)
{
    for (int c : {2, 3, 11, 12, 17, 21})
        if (c == calculo)
            return true;
    return false;
}

struct WorkRow
{
    int departamento = 0;
    double extras = 0;
    double perc = 0;
    double justificadoNormal = 0;
    double aJustificar = 0;
    double justificadoNocturno = 0;
};

QString columnName(int i)
{
    static const char *const names[] = {"Codigo",
                                        "Departamento",
                                        "E1",
                                        "E2",
                                        "E3",
                                        "E4",
                                        "E5",
                                        "E6",
                                        "E7",
                                        "Dia",
                                        "Justificacao",
                                        "Justificado_Normal",
                                        "Justificado_Noturno",
                                        "A_Justificar"};
    return QString::fromLatin1(names[i]);
}

} // namespace

void readClockSource(ClockSource &source, const ClockSourceQuery &query,
                     const std::function<void(const ClockSourceRow &)> &row)
{
    ReadBudget budget(QStringLiteral("QARN"), QStringLiteral("registos"), query.limits);
    QSqlQuery q(source.database());
    // The driver's own words are for the supporter, in the log; the clerk is told in words.
    const auto failed = [&q] {
        qCWarning(lcPayroll).noquote() << QStringLiteral("clock data source read failed: %1").arg(q.lastError().text());
        return Error(QStringLiteral("Erro de leitura do relógio de ponto: a tabela QARN da origem de dados não pôde "
                                    "ser lida; o pormenor ficou no registo do programa"));
    };
    q.setForwardOnly(true);
    const QString sql = QStringLiteral(
        "SELECT Codigo, Departamento, E1, E2, E3, E4, E5, E6, E7, Dia, Justificacao, Justificado_Normal, "
        "Justificado_Noturno, A_Justificar FROM QARN WHERE Empresa = ? AND Codigo BETWEEN ? AND ? "
        "AND Dia >= ? AND Dia < ? ORDER BY Codigo");
    if (!q.prepare(sql))
        throw failed();
    q.addBindValue(query.company);
    q.addBindValue(query.codigoFrom);
    q.addBindValue(query.codigoTo);
    q.addBindValue(query.from);
    q.addBindValue(query.to.addDays(1)); // the last day whatever its time
    if (!q.exec())
        throw failed();
    ClockSourceRow r;
    while (q.next()) {
        budget.takeItems();
        r = ClockSourceRow();
        auto bad = [&r, &q](int col) {
            if (r.unreadable.isEmpty())
                r.unreadable = QStringLiteral("%1 inválido: \"%2\"").arg(columnName(col), q.value(col).toString());
        };
        if (!wholeOf(q.value(0), r.codigo))
            bad(0);
        if (!wholeOf(q.value(1), r.departamento))
            bad(1);
        for (int i = 0; i < 7; ++i)
            if (!wholeOf(q.value(2 + i), r.extra[static_cast<std::size_t>(i)]))
                bad(2 + i);
        r.dia = Format::toDate(q.value(9));
        r.justificacao = q.value(10).toString().trimmed();
        if (!wholeOf(q.value(11), r.justificadoNormal))
            bad(11);
        if (!numberOf(q.value(12), r.justificadoNoturno))
            bad(12);
        if (!numberOf(q.value(13), r.aJustificar))
            bad(13);
        row(r);
    }
    if (q.lastError().isValid())
        throw failed();
}

std::pair<QDate, QDate> collectionWindow(Database &company, const QString &workingYear, const QDate &date)
{
    const QString mm = QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0'));
    QSqlQuery q =
        company.query(QStringLiteral("SELECT RELP_DATA%1%2, RELP_DATA%1%3 FROM PARGER WHERE ANO = ? AND REGISTO = 1")
                          .arg(mm, QStringLiteral("1"), QStringLiteral("2")),
                      {workingYear});
    if (q.next()) {
        const QDate from = Format::toDateTime(q.value(0)).date();
        const QDate to = Format::toDateTime(q.value(1)).date();
        if (from.isValid() && to.isValid() && from <= to)
            return {from, to};
    }
    const QDate first(date.year(), date.month(), 1);
    return {first, first.addMonths(1).addDays(-1)};
}

DatabaseClockResult importDatabaseClock(Database &company, ClockSource &source, const DatabaseClockRequest &request)
{
    const QString refusedDate = checkProcessingDate(request.date, request.workingYear, request.openMonth);
    if (!refusedDate.isEmpty())
        throw Error(refusedDate);
    const std::optional<ClockParameters> params = readClockParameters(company);
    if (!params)
        throw Error(kMsgErroParRelPonto);

    QHash<int, QString> employees; // establishment 1: number -> remuneration type
    {
        QSqlQuery q = company.query(QStringLiteral("SELECT CODIGO, TIPOFUNC FROM FUNC WHERE ESTABEL = 1"));
        while (q.next())
            employees.insert(q.value(0).toInt(), q.value(1).toString().trimmed());
    }
    const QHash<int, TransInfo> trans = readTransactions(company);

    DatabaseClockResult result;
    std::map<std::pair<int, int>, WorkRow> work;
    auto add = [&work](int codigo, int trsnro, const ClockSourceRow &src, const WorkRow &w) {
        auto [it, inserted] = work.try_emplace({codigo, trsnro});
        WorkRow &t = it->second;
        if (inserted) {
            t.departamento = src.departamento;
            t.perc = w.perc;
        }
        t.extras += w.extras;
        t.justificadoNormal += w.justificadoNormal;
        t.aJustificar += w.aJustificar;
        t.justificadoNocturno += w.justificadoNocturno;
    };
    auto refuse = [&result](int codigo, const QString &message) {
        result.refused << ClockNotice{result.sourceRows, codigo, message};
    };

    // Phase 1: every row checked and added up in memory.
    ClockSourceQuery query;
    query.company = request.company;
    query.codigoFrom = request.codigoFrom;
    query.codigoTo = request.codigoTo;
    std::tie(query.from, query.to) = collectionWindow(company, request.workingYear, request.date);
    query.limits = request.limits;
    const double span = std::max(1, request.codigoTo - request.codigoFrom);
    int lastPercent = -1;
    readClockSource(source, query, [&](const ClockSourceRow &r) {
        ++result.sourceRows;
        if (request.progress) {
            const int percent = std::clamp(static_cast<int>((r.codigo - request.codigoFrom) * 100 / span), 0, 100);
            if (percent != lastPercent)
                request.progress(1, lastPercent = percent);
        }
        if (!r.unreadable.isEmpty()) {
            refuse(r.codigo, QStringLiteral("%1, Func Nº : %2").arg(r.unreadable).arg(r.codigo));
            return;
        }
        if (r.codigo == 0)
            return;
        if (!employees.contains(r.codigo)) {
            refuse(r.codigo, kMsgFuncionarioInexistente + QString::number(r.codigo));
            return;
        }
        for (int n = 0; n < 7; ++n) {
            const int minutes = r.extra[static_cast<std::size_t>(n)];
            if (minutes <= 0)
                continue;
            const int trsnro = params->extra[static_cast<std::size_t>(n)];
            const auto t = trans.constFind(trsnro);
            // A column that cannot be taken stops the row's later overtime columns; its
            // justification is still taken.
            if (trsnro == 0 || t == trans.constEnd()) {
                refuse(r.codigo,
                       QStringLiteral("Não parametrizou as Horas Extras E%1, Func Nº : %2").arg(n + 1).arg(r.codigo));
                break;
            }
            if (t->agrupaTrans != QLatin1String("EX") || t->calculo != 16) {
                refuse(r.codigo, QStringLiteral("%1 não é do tipo EXTRA E%2, Func Nº : %3")
                                     .arg(n < 2 ? QStringLiteral("Transacção") : QStringLiteral("Transação"))
                                     .arg(n + 1)
                                     .arg(r.codigo));
                break;
            }
            WorkRow w;
            w.extras = Money::round(minutes / 60.0, 0);
            w.perc = t->perc;
            w.aJustificar = r.aJustificar;
            add(r.codigo, trsnro, r, w);
        }
        if (r.justificacao.isEmpty())
            return;
        bool ok = false;
        const int trsnro = r.justificacao.toInt(&ok);
        if (!ok) {
            refuse(r.codigo,
                   QStringLiteral("Justificacao inválido: \"%1\", Func Nº : %2").arg(r.justificacao).arg(r.codigo));
            return;
        }
        if (trsnro == 0)
            return;
        const auto t = trans.constFind(trsnro);
        if (t == trans.constEnd()) {
            refuse(r.codigo, kMsgTransaccaoInex + QString::number(r.codigo));
            return;
        }
        WorkRow w;
        w.aJustificar = r.aJustificar;
        if (t->tipo == QLatin1String("A") && t->calculo == 16 && r.justificadoNoturno > 0) {
            w.justificadoNocturno = r.justificadoNoturno;
            w.perc = t->perc;
            add(r.codigo, trsnro, r, w);
        } else if (r.justificadoNormal > 0) {
            if (countedInHours(t->calculo)) {
                w.justificadoNormal = Money::round(r.justificadoNormal / 60.0, 2);
                if (w.justificadoNormal == 0)
                    return;
            }
            add(r.codigo, trsnro, r, w);
        }
    });

    // Both phases in one transaction: the company's work rows of the range rebuilt, then
    // the movements that are missing.
    QSet<QPair<int, int>> existing;
    for (const MovementRow &m : dateMovements(company, request.date, 1))
        existing.insert({m.key.codigo, m.key.trsnro});
    zz::Transaction tx(company);
    company.exec(QStringLiteral("DELETE FROM SALRELOGIO WHERE EMPRESA = ? AND CODIGO BETWEEN ? AND ?"),
                 {request.company, request.codigoFrom, request.codigoTo});
    // The work rows and then the movements written by the engine's bulk path, not a round
    // trip a row.
    const QString workColumns = QStringLiteral("EMPRESA, CODIGO, TRSNRO, DEPARTAMENTO, EXTRAS, PERC, JUSTIFICADO_NORMAL, "
                                               "AJUSTIFICAR_NORMAL, JUSTIFICADO_NOCTURNO, DESC_SUBS");
    if (sqlite3 *h = sqliteHandle(company)) {
        SqliteStatement insert(h, QStringLiteral("INSERT INTO SALRELOGIO (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0)")
                                      .arg(workColumns));
        for (const auto &[key, w] : work) {
            int i = 0;
            for (int v : {request.company, key.first, key.second, w.departamento})
                insert.bind(++i, v);
            for (double v : {w.extras, w.perc, w.justificadoNormal, w.aJustificar, w.justificadoNocturno})
                insert.bind(++i, v);
            insert.exec();
            ++result.workRows;
        }
    } else {
        PgCopy copy(pgHandle(company), QStringLiteral("COPY SALRELOGIO (%1) FROM STDIN").arg(workColumns));
        for (const auto &[key, w] : work) {
            copy.add(request.company).add(key.first).add(key.second).add(w.departamento);
            copy.add(w.extras).add(w.perc).add(w.justificadoNormal).add(w.aJustificar).add(w.justificadoNocturno).add(0);
            copy.endRow();
            ++result.workRows;
        }
        copy.finish();
    }
    std::vector<MovementRow> movements;
    int done = 0;
    lastPercent = 0;
    // Phase 2 is told as it begins, also when it has nothing to write.
    if (request.progress)
        request.progress(2, 0);
    for (const auto &[key, w] : work) {
        ++done;
        if (request.progress) {
            const int percent = static_cast<int>(done * 100LL / static_cast<long long>(work.size()));
            if (percent != lastPercent)
                request.progress(2, lastPercent = percent);
        }
        if (existing.contains({key.first, key.second})) {
            ++result.leftExisting;
            continue;
        }
        const TransInfo &t = *trans.constFind(key.second);
        double horas = 0;
        double perc = 0;
        if ((t.tipo == QLatin1String("D") || t.tipo == QLatin1String("E")) && countedInHours(t.calculo)) {
            horas = w.justificadoNormal;
        } else if (t.tipo == QLatin1String("A") && t.calculo == 16) {
            // The night hours are paid as overtime of the same transaction.
            horas = w.extras + w.justificadoNocturno;
            perc = w.perc;
        }
        MovementRow m = newMovement(MovementKey{request.date, 1, key.first, key.second}, t, employees.value(key.first),
                                    request.workingYear, QStringLiteral("A"));
        m.horas = horas;
        m.perc = perc;
        movements.push_back(std::move(m));
        ++result.created;
    }
    insertMovements(company, movements);
    tx.commit();
    logRefusedRows(QStringLiteral("Importação do Relógio de Ponto (base de dados)"), result.refused);
    return result;
}

QList<QVariantList> clockWorkRows(Database &company, int empresa, int codigoFrom, int codigoTo)
{
    QSqlQuery q =
        company.query(QStringLiteral("SELECT EMPRESA, CODIGO, TRSNRO, DEPARTAMENTO, EXTRAS, PERC, "
                                     "JUSTIFICADO_NORMAL, AJUSTIFICAR_NORMAL, JUSTIFICADO_NOCTURNO, DESC_SUBS "
                                     "FROM SALRELOGIO WHERE EMPRESA = ? AND CODIGO BETWEEN ? AND ? "
                                     "ORDER BY CODIGO, TRSNRO"),
                      {empresa, codigoFrom, codigoTo});
    QList<QVariantList> rows;
    while (q.next()) {
        QVariantList r;
        for (int i = 0; i < 10; ++i)
            r << q.value(i);
        rows << r;
    }
    return rows;
}

} // namespace zz::payroll
