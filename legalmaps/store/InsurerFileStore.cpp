/*
 * Supplies the company name, contribution rates and base salary transaction for the insurer file,
 * and stores its worker rows in MAPASEGR2. There are two ways to write: replaceWorkerRows binds a
 * complete list to SQLite statements, while WorkerRowCopy streams rows one by one through a
 * PostgreSQL COPY. Both lock and delete the user's rows first, and both take their prepared texts
 * from WorkerRowTexts. Neither opens or commits a transaction in its own body.
 */
#include "legalmaps/store/InsurerFileStore.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "data/UserWorkRows.h"

#include <QSqlQuery>
#include <QStringList>

namespace zz::legalmaps {

// A non-blank PATHARQUIVO wins over NOME, and whichever is used is cut to 66 characters. An
// unknown company number gives an empty name.
QString insurerCompanyName(Database &company, int companyNumber)
{
    QSqlQuery q = company.query(QStringLiteral("SELECT PATHARQUIVO, NOME FROM QARNGERAL.EMPRESAS WHERE EMPNRO = ?"),
                                {companyNumber});
    if (!q.next())
        return {};
    const QString archive = q.value(0).toString();
    return (archive.trimmed().isEmpty() ? q.value(1).toString() : archive).left(66);
}

namespace insurer {

namespace {

// Both writers send values by position in this order. A new column needs a matching change in
// kColumnCount, bindRow and WorkerRowCopy::add.
const QString kWorkerColumns =
    QStringLiteral("UTIL, TIPREG, NISSEE, ESTABEL, NISSPS, TAXA, CODTAXA, NOMEBEN, ANONASC, MESNASC, DIANASC, "
                   "ANOREM, MESREM, DIASTRAB, SINDIA, NATREM, VALREM, SINREM, PROFISS");

} // namespace

std::vector<Regime> readRegimes(Database &company)
{
    std::vector<Regime> regimes;
    QSqlQuery q = company.query(QStringLiteral("SELECT CODIGO, PRCDESCEMPR, PRCDESCFUNC FROM SQSSALSTANDARD.CAIXAPREV "
                                               "ORDER BY CODIGO"));
    // The rate is the sum of both percentages: 20 and 10 give 30. A null percentage adds 0.
    while (q.next())
        regimes.push_back({q.value(0).toInt(), q.value(1).toDouble() + q.value(2).toDouble()});
    return regimes;
}

// Gives 0 when VENCBASE is null.
int baseSalaryTransaction(Database &company, const QString &year)
{
    return company.scalar(QStringLiteral("SELECT VENCBASE FROM PARGER WHERE ANO = ? AND REGISTO = 1"), {year}).toInt();
}

void replaceWorkerRows(Database &db, WorkerRowTexts &t, const std::vector<const WorkerRow *> &rows)
{
    lockUserRows(db, t.user);
    db.exec(QStringLiteral("DELETE FROM MAPASEGR2 WHERE UTIL = ?"), {t.user});
    sqlite3 *h = sqliteHandle(db);
    // The texts bound stay alive until the statement runs.
    constexpr int kBatch = 50;
    // A full batch binds 50 * 19 = 950 parameters, which stays under 999, a common default limit
    // in SQLite. Raising either number must respect the limit of the build in use.
    constexpr int kColumnCount = 19;
    QStringList marks;
    for (int i = 0; i < kColumnCount; ++i)
        marks << QStringLiteral("?");
    const QString oneRow = QStringLiteral("(%1)").arg(marks.join(QStringLiteral(", ")));
    QStringList manyRows;
    for (int i = 0; i < kBatch; ++i)
        manyRows << oneRow;
    const QString insertInto = QStringLiteral("INSERT INTO MAPASEGR2 (%1) VALUES ").arg(kWorkerColumns);
    SqliteStatement single(h, insertInto + oneRow);
    std::unique_ptr<SqliteStatement> batch;
    // With fewer than 50 rows the large statement is not prepared, and the null pointer makes the
    // batch loop below skip straight to single inserts.
    if (rows.size() >= kBatch)
        batch = std::make_unique<SqliteStatement>(h, insertInto + manyRows.join(QStringLiteral(", ")));
    // Null is decided on the original string, because the UTF-8 bytes alone may not tell a null
    // text from an empty one.
    const auto bindText = [](SqliteStatement &st, int at, const QString &value, const QByteArray &utf8) {
        if (value.isNull())
            st.bindNull(at);
        else
            st.bindUtf8(at, utf8);
    };
    // SQLite parameters count from 1, so `base` is the number of parameters before this row: the
    // second row of a batch has base 19 and fills 20 to 38.
    const auto bindRow = [&](SqliteStatement &st, int base, const WorkerRow *w) {
        const WorkerTexts &p = t.of(w);
        const QByteArray &sign = t.sign(w);
        bindText(st, base + 1, t.user, t.userText);
        st.bindUtf8(base + 2, t.r2);
        bindText(st, base + 3, t.employer, t.employerText);
        bindText(st, base + 4, t.estCode, t.estText);
        st.bindUtf8(base + 5, p.worker);
        st.bind(base + 6, w->rate);
        st.bind(base + 7, w->regime);
        bindText(st, base + 8, w->person->name, p.name);
        st.bindUtf8(base + 9, p.birthYear);
        st.bindUtf8(base + 10, p.birthMonth);
        st.bindUtf8(base + 11, p.birthDay);
        bindText(st, base + 12, t.year, t.yearText);
        bindText(st, base + 13, t.month, t.monthText);
        // Days are held in tenths, so 305 is written as 30.5. The same sign goes with the days
        // here and with the amount at position 18.
        st.bind(base + 14, static_cast<double>(w->tenthsOfDays) / 10.0);
        st.bindUtf8(base + 15, sign);
        if (w->nature.isNull())
            st.bindNull(base + 16);
        else
            st.bindUtf8(base + 16, t.nature(w->nature));
        st.bind(base + 17, static_cast<double>(w->cents) / 100.0);
        st.bindUtf8(base + 18, sign);
        st.bindUtf8(base + 19, p.profession);
    };
    size_t i = 0;
    // For 120 rows this runs twice and leaves i at 100; the loop after it inserts the last 20
    // singly.
    for (; batch && i + kBatch <= rows.size(); i += kBatch) {
        for (int k = 0; k < kBatch; ++k)
            bindRow(*batch, k * kColumnCount, rows[i + static_cast<size_t>(k)]);
        batch->exec();
    }
    for (; i < rows.size(); ++i) {
        bindRow(single, 0, rows[i]);
        single.exec();
    }
}

// The lock and the delete must come before the COPY starts, since a PostgreSQL connection takes no
// other statements while one is in progress.
WorkerRowCopy::WorkerRowCopy(Database &db, WorkerRowTexts &texts) : m_texts(texts)
{
    lockUserRows(db, texts.user);
    db.exec(QStringLiteral("DELETE FROM MAPASEGR2 WHERE UTIL = ?"), {texts.user});
    m_copy = std::make_unique<PgCopy>(pgHandle(db),
                                      QStringLiteral("COPY MAPASEGR2 (%1) FROM STDIN").arg(kWorkerColumns), true);
}

WorkerRowCopy::~WorkerRowCopy() = default;

// Sends 19 fields in the order of kWorkerColumns and then closes the row. A null name or nature
// must still send its null, or the later fields would shift by one column.
void WorkerRowCopy::add(const WorkerRow *w)
{
    WorkerRowTexts &t = m_texts;
    const WorkerTexts &p = t.of(w);
    const QByteArray &sign = t.sign(w);
    PgCopy &copy = *m_copy;
    copy.add(t.user).addUtf8(t.r2).add(t.employer).add(t.estCode).addUtf8(p.worker).add(w->rate).add(w->regime);
    if (w->person->name.isNull())
        copy.addNull();
    else
        copy.addUtf8(p.name);
    copy.addUtf8(p.birthYear).addUtf8(p.birthMonth).addUtf8(p.birthDay);
    copy.add(t.year).add(t.month).add(static_cast<double>(w->tenthsOfDays) / 10.0).addUtf8(sign);
    if (w->nature.isNull())
        copy.addNull();
    else
        copy.addUtf8(t.nature(w->nature));
    copy.add(static_cast<double>(w->cents) / 100.0).addUtf8(sign).addUtf8(p.profession).endRow();
}

// Call once after the last add: PostgreSQL completes a COPY when the data is ended, and the
// destructor makes no call to this method.
void WorkerRowCopy::finish() { m_copy->finish(); }

} // namespace insurer
} // namespace zz::legalmaps
