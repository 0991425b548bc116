/*
 * Reads one SELECT into memory, lets callers browse and edit the rows, and writes the edits back
 * later. open() binds the parameters, builds the field list and fills m_rows; edits gather in
 * m_buffer until post() moves them into the row and marks its status, and applyUpdates() turns
 * marked rows into statements run in one transaction. Rows whose status the view does not show
 * wait in m_hidden, and each row's `order` keeps both lists in one sequence. A master refuses to
 * leave its current row while a detail has unsaved changes, and reopens its open details after
 * moving. m_generation tells lookup fields when their index is out of date.
 */
#include "data/Dataset.h"

#include "data/BulkSql.h"
#include "data/StoredRow.h"
#include "platform/Error.h"
#include "platform/Format.h"

#include <QDateTime>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>

#include <libpq-fe.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_set>

namespace zz {

namespace {

// Distance between the `order` of neighbouring rows as read: 1048576, 2097152 and so on. insert()
// takes the middle of two neighbours and so halves the gap each time; twenty rows fit in one spot
// before renumber() has to spread them again.
constexpr qint64 kGap = qint64(1) << 20;

// Index into the arrays of three kept per kind. applyUpdates() also goes the other way and casts
// 0, 1 and 2 back to a kind, so the enum's values must stay 0 to 2.
int kindIndex(UpdateKind k) { return static_cast<int>(k); }

// One text per value such that equal values of any backend give equal texts:
// 7 (int), 7 (qlonglong), 7.0 and "7" meet; a date meets the same date-time at midnight.
QString keyText(const QVariant &v)
{
    // A null gets a text of its own, so it meets another null but not an empty string.
    if (v.isNull())
        return QStringLiteral("\x01");
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // Whole doubles under 9.0e15 lie below 2^53 and fit a qint64 exactly, so 7.0 gives "7"
        // like the integer. Infinities, NaN and larger values fail the test and keep their
        // floating form.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15)
            return QString::number(static_cast<qint64>(d));
        // Seventeen significant digits tell any two different doubles apart. The price is that 0.1
        // becomes "0.10000000000000001" and does not meet the text "0.1".
        return QString::number(d, 'g', 17);
    }
    // Milliseconds are left out, so two times within the same second give the same key.
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    default:
        if (Format::isNumber(v))
            return QString::number(v.toLongLong());
        return v.toString();
    }
}

// Looks for known words inside the declared type, and the first test that fits decides: "DATETIME"
// is DateTime, "VARCHAR(30)" is String, "DECIMAL(10,2)" is Float. A new test must be placed with
// care, since a type can hold several of these words.
FieldType typeFromDeclared(const char *declared)
{
    // Without a declared type the answer is Unknown, which makes open() fall back on
    // typeFromMeta().
    if (!declared)
        return FieldType::Unknown;
    const QByteArray t = QByteArray(declared).toLower();
    if (t.contains("date") || t.contains("time"))
        return FieldType::DateTime;
    if (t.contains("int"))
        return FieldType::Integer;
    if (t.contains("char") || t.contains("text") || t.contains("clob"))
        return FieldType::String;
    if (t.contains("blob") || t.contains("image") || t.contains("binary") || t.contains("bytea"))
        return FieldType::Blob;
    if (t.contains("double") || t.contains("float") || t.contains("real") || t.contains("numeric")
        || t.contains("decimal") || t.contains("money"))
        return FieldType::Float;
    return FieldType::Unknown;
}

// A SQLite or PostgreSQL connection that can take a query of its own now: a PostgreSQL one
// still sending another query's rows is read through Qt's driver, as before.
bool readsNatively(Database &db)
{
    if (sqliteHandle(db))
        return true;
    pg_conn *pg = pgHandle(db);
    // A connection with neither handle gives false, and open() then takes its QSqlQuery branch.
    return pg && PQtransactionStatus(pg) != PQTRANS_ACTIVE;
}

// Booleans count as integers. A type without a case here, such as a plain QTime, is Unknown.
FieldType typeFromMeta(QMetaType m)
{
    switch (m.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        return FieldType::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldType::Float;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return FieldType::DateTime;
    case QMetaType::QString:
        return FieldType::String;
    case QMetaType::QByteArray:
        return FieldType::Blob;
    default:
        return FieldType::Unknown;
    }
}

// Upper-cases the names to match Field::name: "Ano; Mes" gives ANO and MES. Empty parts are
// dropped before the trimming, so a part made of blanks still counts as an (empty) name.
QStringList splitFields(const QString &fields)
{
    QStringList out;
    for (const QString &f : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        out << f.trimmed().toUpper();
    return out;
}

} // namespace

// ---------------------------------------------------------------------------------
QVariant RowRef::value(const QString &field) const { return m_ds->valueOf(m_values, m_ds->requireField(field)); }
// Reads through the array the reference was built on, which may be the edit buffer, a row's values
// or its old values. A calculated field therefore sees the same version of the row as its caller
// asked for.
QVariant RowRef::value(int field) const { return m_ds->valueOf(m_values, field); }

// ---------------------------------------------------------------------------------
Dataset::Dataset(const QString &name, QObject *parent) : QObject(parent) { setObjectName(name); }

// The links between master and details are plain pointers held on both sides, so both are cut
// here; otherwise the one that lives longer would follow a pointer to a destroyed object.
Dataset::~Dataset()
{
    if (m_master) {
        auto &d = m_master->m_details;
        d.erase(std::remove(d.begin(), d.end(), this), d.end());
    }
    for (Dataset *d : m_details)
        d->m_master = nullptr;
}

// Guards the settings that shape fields or statements: the loaded rows' arrays are sized and
// indexed by the field list that open() built from them.
void Dataset::requireClosed(const char *what) const
{
    if (isOpen())
        throw Error(
            QStringLiteral("%1: %2 só com o conjunto de dados fechado.").arg(name(), QString::fromLatin1(what)));
}

void Dataset::requireOpen() const
{
    if (!isOpen())
        throw Error(QStringLiteral("O conjunto de dados %1 não está aberto.").arg(name()));
    // During applyUpdates() plain Row pointers are held across the whole run, so navigation and
    // edits that could move or free a row are refused, even when they come from its error handler.
    if (m_applying)
        throw Error(QStringLiteral("O conjunto de dados %1 está a gravar as alterações.").arg(name()));
}

void Dataset::setDatabase(Database *db)
{
    requireClosed("mudar a base de dados");
    m_db = db;
}

void Dataset::setSql(const QString &select)
{
    requireClosed("mudar a instrução");
    m_sql = select;
    // Parsed once here, so each open() only has to collect the values in the order of
    // m_parsed.names.
    m_parsed = parseNamed(select);
}

// m_parsed.names has one entry per placeholder, because values are bound by position. Here repeats
// are folded and the first appearance sets the order: ":A, :B, :A" gives A and B.
QStringList Dataset::paramNames() const
{
    QStringList out;
    for (const QString &n : m_parsed.names)
        if (!out.contains(n))
            out << n;
    return out;
}

// ":WAno" and "wano" are both stored as WANO, the form parseNamed() gives its names. Allowed while
// open, but the value is first used by the next open().
void Dataset::setParam(const QString &name, const QVariant &value)
{
    QString n = name.toUpper();
    if (n.startsWith(QLatin1Char(':')))
        n.remove(0, 1);
    m_params.insert(n, value);
}

// Takes the name without its colon. A name that was never set gives an invalid value.
QVariant Dataset::param(const QString &name) const { return m_params.value(name.toUpper()); }

void Dataset::setTable(const QString &table, const QStringList &updateKey)
{
    requireClosed("mudar a tabela");
    m_table = table;
    m_updateKey.clear();
    for (const QString &k : updateKey)
        m_updateKey << k.toUpper();
    // Statements built for the former table must not be used for this one.
    m_builtDone = false;
}

// An empty statement goes back to the generated one, since updateSql() takes a custom text only
// when it is not empty.
void Dataset::setUpdateSql(UpdateKind kind, const QString &statement) { m_customUpdate[kindIndex(kind)] = statement; }

// The custom statement wins. Otherwise the three statements are generated on first demand after an
// open(), which costs a query on the table; while closed the answer is whatever was generated
// last, possibly nothing.
QString Dataset::updateSql(UpdateKind kind) const
{
    const QString &custom = m_customUpdate[kindIndex(kind)];
    if (!custom.isEmpty())
        return custom;
    if (isOpen() && !m_builtDone)
        const_cast<Dataset *>(this)->buildUpdateSql();
    return m_builtUpdate[kindIndex(kind)];
}

// The key is the final field name, after buildFields() has made it unique: the second column
// called NOME is overridden as NOME_1. Overriding to or from DateTime also decides whether the
// column's values are converted to date-times.
void Dataset::setFieldType(const QString &field, FieldType type)
{
    requireClosed("mudar o tipo de um campo");
    m_typeOverrides.insert(field.toUpper(), type);
}

// Only remembered here; buildFields() appends it after the data columns at each open(), and a
// clash with a column's name is reported at that point.
void Dataset::addCalculatedField(const QString &name, FieldType type, CalcFunction calc)
{
    requireClosed("acrescentar campos");
    Field f;
    f.name = name.toUpper();
    f.kind = FieldKind::Calculated;
    f.type = type;
    f.calc = std::move(calc);
    m_extraFields.push_back(std::move(f));
}

// Key fields are paired by position: "A;B" with "X;Y" compares A with X and B with Y. The set's
// own key fields are checked at open(), those of the lookup set only when a value is read. The
// lookup set is referred to, not owned.
void Dataset::addLookupField(const QString &name, const QString &keyFields, Dataset &lookup,
                             const QString &lookupKeyFields, const QString &resultField)
{
    requireClosed("acrescentar campos");
    Field f;
    f.name = name.toUpper();
    f.kind = FieldKind::Lookup;
    f.keyFields = splitFields(keyFields);
    f.lookup = &lookup;
    f.lookupKeyFields = splitFields(lookupKeyFields);
    f.resultField = resultField.toUpper();
    if (f.keyFields.size() != f.lookupKeyFields.size() || f.keyFields.isEmpty())
        throw Error(QStringLiteral("%1: o campo %2 tem chaves de procura diferentes.").arg(this->name(), f.name));
    m_extraFields.push_back(std::move(f));
}

// Works open or closed: m_labels carries the label over to later openings, and a field that
// already exists gets it at once.
void Dataset::setDisplayLabel(const QString &field, const QString &label)
{
    m_labels.insert(field.toUpper(), label);
    const int i = fieldIndex(field);
    if (i >= 0)
        m_fields[static_cast<size_t>(i)].displayLabel = label;
}

// Null detaches. The detail is not reopened here, so the new master's values first count at the
// next open() or when that master moves.
void Dataset::setMaster(Dataset *master)
{
    if (m_master) {
        auto &d = m_master->m_details;
        d.erase(std::remove(d.begin(), d.end(), this), d.end());
    }
    m_master = master;
    if (m_master)
        m_master->m_details.push_back(this);
}

// ---------------------------------------------------------------------------------
Dataset::ParsedSql Dataset::parseNamed(const QString &sql)
{
    // One pass that turns each :name into a question mark and notes the upper-cased names in
    // order. "A = :x AND B = ':y'" gives "A = ? AND B = ':y'" and the single name X, because
    // quoted parts are copied unread.
    ParsedSql p;
    p.text.reserve(sql.size());
    const int n = static_cast<int>(sql.size());
    const auto identStart = [](QChar c) { return c.isLetter() || c == QLatin1Char('_'); };
    const auto identPart = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    int i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A quoted text or name: copied as it stands, doubled quotes included.
            int j = i + 1;
            // A doubled quote stays inside the text, so in 'it''s' the scan skips both middle
            // quotes and ends at the last one.
            while (j < n) {
                if (sql.at(j) == c) {
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // With no closing quote j reaches n, and the minimum keeps the copied length within
            // the text.
            p.text += QStringView(sql).mid(i, std::min(j + 1, n) - i);
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            // Comments go: the driver's own placeholder scan would read a name in them.
            int j = static_cast<int>(sql.indexOf(QLatin1Char('\n'), i));
            if (j < 0)
                j = n;
            // A blank takes the comment's place so that the words on either side stay apart. The
            // line's newline is not consumed and is copied by the next turn of the loop.
            p.text += QLatin1Char(' ');
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            int j = static_cast<int>(sql.indexOf(QStringLiteral("*/"), i + 2));
            j = j < 0 ? n : j + 2;
            p.text += QLatin1Char(' ');
            i = j;
        } else if (c == QLatin1Char(':') && i + 1 < n && sql.at(i + 1) == QLatin1Char(':')) {
            p.text += QStringLiteral("::"); // a PostgreSQL cast
            // Both colons are passed at once; taking only the first would leave ":date" of
            // "x::date" to be read as a parameter.
            i += 2;
        } else if (c == QLatin1Char(':') && i + 1 < n && identStart(sql.at(i + 1))) {
            // A name begins with a letter or an underscore, so a colon before a digit is copied as
            // ordinary text.
            int j = i + 1;
            while (j < n && identPart(sql.at(j)))
                ++j;
            p.names << sql.mid(i + 1, j - i - 1).toUpper();
            p.text += QLatin1Char('?');
            i = j;
        } else {
            p.text += c;
            ++i;
        }
    }
    return p;
}

// ---------------------------------------------------------------------------------
bool Dataset::tableExists() const
{
    if (!m_db)
        throw Error(QStringLiteral("O conjunto de dados %1 não tem base de dados.").arg(name()));
    // Without a table there is nothing to look for, so openIfTableExists() simply opens such a
    // set.
    if (m_table.isEmpty())
        return true;
    // "S.T" is split at its first dot into schema S and table T; a name without a dot leaves the
    // schema to the dialect.
    const int dot = static_cast<int>(m_table.indexOf(QLatin1Char('.')));
    if (dot < 0)
        return m_db->dialect().tableExists(*m_db, m_table);
    return m_db->dialect().tableExists(*m_db, m_table.mid(dot + 1), m_table.left(dot));
}

// When the table is missing nothing is touched: a set that was open stays open with its rows.
bool Dataset::openIfTableExists()
{
    if (!tableExists())
        return false;
    open();
    return true;
}

// Also the way to refresh an open set, and how details follow their master. The checks come before
// anything is discarded, so a refusal leaves the present rows as they were; once past them, this
// set's own unapplied changes go with the old rows.
void Dataset::open()
{
    if (!m_db)
        throw Error(QStringLiteral("O conjunto de dados %1 não tem base de dados.").arg(name()));
    if (m_sql.isEmpty())
        throw Error(QStringLiteral("O conjunto de dados %1 não tem instrução.").arg(name()));
    if (m_applying)
        throw Error(QStringLiteral("O conjunto de dados %1 está a gravar as alterações.").arg(name()));
    beforeCurrentChange();

    QVariantList values;
    values.reserve(m_parsed.names.size());
    for (const QString &n : m_parsed.names) {
        QVariant v = m_params.value(n);
        // A field of the open master wins over a setParam() value of the same name. A master
        // without a current row gives null, so an equality on it finds no detail rows. A name
        // found in neither place is bound as null too.
        if (m_master && m_master->isOpen()) {
            const int fi = m_master->fieldIndex(n);
            if (fi >= 0)
                v = m_master->value(fi);
        }
        values << v;
    }

    emit aboutToReset();
    const bool wasOpen = isOpen();
    // The last opening's rows as read: their memory is filled again rather than handed back.
    std::unique_ptr<KeptRows> former;
    // Moved out before closeRows(), which would otherwise destroy it.
    if (m_kept && m_kept->reusable())
        former = std::move(m_kept);
    closeRows();
    try {
        qint64 order = 0;
        // Must run after buildFields() and before any value is read, as dateOrValue() looks up
        // each column here without a range check.
        auto findDateColumns = [&] {
            m_dateColumn.assign(static_cast<size_t>(m_dataCount), false);
            for (const Field &f : m_fields)
                if (f.isData() && f.type == FieldType::DateTime)
                    m_dateColumn[static_cast<size_t>(f.dataIndex)] = true;
        };
        if (readsNatively(*m_db)) {
            // Straight from the engine: Qt's drivers copy every value once more, and on
            // PostgreSQL fetch a forward-only query one row per round of the protocol. The
            // rows are kept as read and a row's values made when it is first used: a window
            // over every employee shows a screenful of them.
            NativeQuery q(*m_db, m_parsed.text, values);
            // The fields are built whether or not there is a first row, so an empty result still
            // has its field list.
            const bool any = q.next();
            buildFields(
                q.columnCount(), [&q](int i) { return q.columnName(i); },
                [&q](int i) {
                    // The declared type comes first: a column declared as a date but holding text
                    // is still a DateTime field and has its texts converted.
                    const FieldType declared = typeFromDeclared(q.declaredType(i));
                    return declared != FieldType::Unknown ? declared : typeFromMeta(QMetaType(q.kind(i)));
                });
            findDateColumns();
            if (any) {
                m_kept = q.keepRest(std::move(former));
                const int n = m_kept->rows();
                m_rows.reserve(static_cast<size_t>(n));
                // Row i of the kept result belongs to the Row with kept == i. Only this number and
                // the order are stored now; rowValues() fills in the values later.
                for (int i = 0; i < n; ++i) {
                    auto row = std::make_unique<Row>();
                    row->kept = i;
                    order += kGap;
                    row->order = order;
                    m_rows.push_back(std::move(row));
                }
            }
        } else {
            QSqlQuery q = m_db->query(m_parsed.text, values);
            const QSqlRecord rec = q.record();
            buildFields(
                rec.count(), [&rec](int i) { return rec.fieldName(i); },
                [&rec](int i) { return typeFromMeta(rec.field(i).metaType()); });
            findDateColumns();
            while (q.next()) {
                auto row = std::make_unique<Row>();
                // No kept result stands behind these rows, so their values have to be copied
                // before the query moves on.
                row->values.reset(new QVariant[static_cast<size_t>(m_dataCount)]);
                for (int c = 0; c < m_dataCount; ++c)
                    row->values[c] = dateOrValue(c, q.value(c));
                order += kGap;
                row->order = order;
                m_rows.push_back(std::move(row));
            }
        }
        // Every row just read is unmodified, so a view that leaves those out hides them all.
        // m_hidden is empty after closeRows(), which makes the swap enough.
        if (!shows(UpdateStatus::Unmodified))
            m_hidden.swap(m_rows);
    } catch (...) {
        // A failed opening leaves the set closed and without fields, not half filled. reset() is
        // still emitted to complete the aboutToReset() already sent, and the error goes on to the
        // caller.
        closeRows();
        m_fields.clear();
        m_fieldIndex.clear();
        m_state = State::Inactive;
        ++m_generation;
        emit reset();
        if (wasOpen)
            emit stateChanged();
        throw;
    }
    m_state = State::Browse;
    // The columns may differ from those of the last opening, so the write statements are generated
    // again when next needed.
    m_builtDone = false;
    ++m_generation;
    m_cur = m_rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.empty();
    // State, position and generation are set before the signals go out, because a listener may
    // read rows from within its slot.
    emit reset();
    emit stateChanged();
    emit currentChanged();
    notifyDetails();
}

// Rows, kept result and buffer go together: a Row that has only its `kept` number means nothing
// without m_kept. m_fields stays, so field names can still be asked for after close().
void Dataset::closeRows()
{
    m_rows.clear();
    m_hidden.clear();
    m_kept.reset();
    m_dates.clear();
    m_buffer.reset();
    m_modified = false;
    m_cur = -1;
    m_bof = m_eof = true;
}

// Drops unapplied changes along with the rows. Details are neither closed nor reopened.
void Dataset::close()
{
    if (!isOpen())
        return;
    if (m_applying)
        throw Error(QStringLiteral("O conjunto de dados %1 está a gravar as alterações.").arg(name()));
    emit aboutToReset();
    closeRows();
    m_state = State::Inactive;
    ++m_generation;
    emit reset();
    emit stateChanged();
    emit currentChanged();
}

// Data columns come first, so a data field's index equals its dataIndex; calculated and lookup
// fields follow and have no slot in a row's array.
void Dataset::buildFields(int count, const std::function<QString(int)> &columnName,
                          const std::function<FieldType(int)> &type)
{
    m_fields.clear();
    m_fieldIndex.clear();
    m_dataCount = count;
    for (int i = 0; i < count; ++i) {
        Field f;
        QString base = columnName(i).toUpper();
        f.name = base;
        // Equal column names are made unique: three columns called NOME become NOME, NOME_1 and
        // NOME_2.
        for (int k = 1; m_fieldIndex.contains(f.name); ++k)
            f.name = base + QLatin1Char('_') + QString::number(k);
        f.kind = FieldKind::Data;
        f.dataIndex = i;
        f.type = m_typeOverrides.contains(f.name) ? m_typeOverrides.value(f.name) : type(i);
        f.displayLabel = m_labels.value(f.name, f.name);
        m_fieldIndex.insert(f.name, static_cast<int>(m_fields.size()));
        m_fields.push_back(std::move(f));
    }
    for (const Field &e : m_extraFields) {
        if (m_fieldIndex.contains(e.name))
            throw Error(QStringLiteral("%1: o campo %2 já existe.").arg(name(), e.name));
        // A copy, so that the lookup index built during one opening is not carried into the next.
        Field f = e;
        f.displayLabel = m_labels.value(f.name, f.name);
        m_fieldIndex.insert(f.name, static_cast<int>(m_fields.size()));
        m_fields.push_back(std::move(f));
    }
    // Checked once all fields are in, so a lookup may also go by a calculated field or by one
    // added after it.
    for (const Field &f : m_fields)
        for (const QString &k : f.keyFields)
            if (!m_fieldIndex.contains(k))
                throw Error(
                    QStringLiteral("%1: o campo %2 procura pelo campo %3, que não existe.").arg(name(), f.name, k));
}

// ---------------------------------------------------------------------------------
int Dataset::fieldIndex(const QString &name) const { return m_fieldIndex.value(name.toUpper(), -1); }

int Dataset::requireField(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw Error(QStringLiteral("O conjunto de dados %1 não tem o campo %2.").arg(this->name(), name));
    return i;
}

const Field &Dataset::fieldByName(const QString &name) const { return field(requireField(name)); }

QStringList Dataset::fieldNames() const
{
    QStringList out;
    for (const Field &f : m_fields)
        out << f.name;
    return out;
}

// ---------------------------------------------------------------------------------
void Dataset::beforeCurrentChange()
{
    // To be called before the current row changes, because the open details are then read again
    // and their edits would be lost. Typed or unapplied changes in a detail throw; an edit or
    // insert in which nothing was typed is just cancelled.
    for (Dataset *d : m_details) {
        if (!d->isOpen())
            continue;
        if (d->m_state == State::Edit || d->m_state == State::Insert) {
            if (d->m_modified)
                throw Error(QStringLiteral("Existem alterações por gravar em %1.").arg(d->name()));
            d->cancel();
        }
        if (d->updatesPending())
            throw Error(QStringLiteral("Existem alterações por gravar em %1.").arg(d->name()));
        // Details of details would be read again as well, so the check goes all the way down.
        d->beforeCurrentChange();
    }
}

// The check for details can throw and so comes before m_cur is touched. The two end marks are set
// even when the row stays the same; signals and the reopening of details follow only a real move.
// Callers pass a row already known to be in range, or -1.
void Dataset::setCurrent(int row, bool bof, bool eof)
{
    const bool moved = row != m_cur;
    if (moved)
        beforeCurrentChange();
    m_cur = row;
    m_bof = bof;
    m_eof = eof;
    if (moved) {
        emit currentChanged();
        notifyDetails();
    }
}

void Dataset::notifyDetails()
{
    // Copied: a detail's re-open may not change the list, but stays safe if it does.
    const std::vector<Dataset *> details = m_details;
    for (Dataset *d : details)
        if (d->isOpen())
            d->reopenFromMaster();
}

// open() takes the parameter values from the master's current row again.
void Dataset::reopenFromMaster() { open(); }

// Leaving a row that was changed keeps the change, in memory only; an edit or insert in which
// nothing was typed is undone.
void Dataset::checkBrowseMode()
{
    if (m_state == State::Edit || m_state == State::Insert) {
        if (m_modified)
            post();
        else
            cancel();
    }
}

// Call this before using m_cur or recordCount(): the post or cancel it may cause can remove the
// current row from the shown rows and shift the positions.
void Dataset::requireBrowse()
{
    requireOpen();
    checkBrowseMode();
}

void Dataset::first()
{
    requireBrowse();
    // An empty set is marked by position -1 with both ends reached.
    if (m_rows.empty())
        setCurrent(-1, true, true);
    else
        setCurrent(0, true, false);
}

void Dataset::last()
{
    requireBrowse();
    if (m_rows.empty())
        setCurrent(-1, true, true);
    else
        setCurrent(recordCount() - 1, false, true);
}

// On the last row the position stays and only the end mark is set. A loop that steps until the end
// therefore handles the last row once and then stops.
void Dataset::next()
{
    requireBrowse();
    if (m_cur < 0 || m_cur >= recordCount() - 1) {
        m_eof = true;
        m_bof = m_rows.empty();
        return;
    }
    setCurrent(m_cur + 1, false, false);
}

// The mirror of next(): on the first row only the beginning mark is set.
void Dataset::prior()
{
    requireBrowse();
    if (m_cur <= 0) {
        m_bof = true;
        m_eof = m_rows.empty();
        return;
    }
    setCurrent(m_cur - 1, false, false);
}

// `row` is compared with the rows as they stand after a pending edit was posted or cancelled. Out
// of range gives false and no move.
bool Dataset::moveTo(int row)
{
    requireBrowse();
    if (row < 0 || row >= recordCount())
        return false;
    setCurrent(row, false, false);
    return true;
}

// Searches the shown rows from the top and stops at the first match; hidden rows are not searched,
// and without a match the current row stays. Values meet by keyText(), so the number 7 finds 7.0.
bool Dataset::locate(const QString &fields, const QVariantList &values, LocateOptions options)
{
    requireBrowse();
    const QStringList names = splitFields(fields);
    if (names.size() != values.size())
        throw Error(
            QStringLiteral("%1: procura com %2 campos e %3 valores.").arg(name()).arg(names.size()).arg(values.size()));
    std::vector<int> idx;
    QStringList wanted;
    const bool ci = options.testFlag(LocateOption::CaseInsensitive);
    for (int i = 0; i < names.size(); ++i) {
        idx.push_back(requireField(names.at(i)));
        const QString k = keyText(values.at(i));
        wanted << (ci ? k.toCaseFolded() : k);
    }
    const bool partial = options.testFlag(LocateOption::PartialKey);
    for (int r = 0; r < recordCount(); ++r) {
        const Row &row = *m_rows[static_cast<size_t>(r)];
        bool match = true;
        for (size_t i = 0; i < idx.size() && match; ++i) {
            // Read cell by cell, so the scan does not build the whole value array of each row it
            // passes.
            const QVariant v = cellValue(row, idx[i]);
            QString k = keyText(v);
            if (ci)
                k = k.toCaseFolded();
            const QString &w = wanted.at(static_cast<int>(i));
            // A beginning is enough only in text fields: "Mar" finds "Maria", but 19 does not find
            // 1998 in an integer field. Nulls are kept out of it and match only nulls.
            if (partial && m_fields[static_cast<size_t>(idx[i])].type == FieldType::String && !v.isNull()
                && !values.at(static_cast<int>(i)).isNull())
                match = k.startsWith(w);
            else
                match = k == w;
        }
        if (match) {
            setCurrent(r, false, false);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------
QVariant *Dataset::rowValues(const Row &r) const
{
    // Builds the values from the kept result on first use and stores them in the row. The array
    // belongs to the row, so the pointer holds only until the row's values are replaced or the row
    // goes.
    if (!r.values && r.kept >= 0 && m_kept) {
        r.values.reset(new QVariant[static_cast<size_t>(m_dataCount)]);
        for (int c = 0; c < m_dataCount; ++c)
            r.values[c] = keptValue(r.kept, c);
    }
    return r.values.get();
}

// Reads a single data cell straight from the kept result. A calculated or lookup field may need
// any column, so for those the whole row is built.
QVariant Dataset::cellValue(const Row &r, int field) const
{
    const Field &f = m_fields.at(static_cast<size_t>(field));
    if (!r.values && r.kept >= 0 && m_kept && f.isData())
        return keptValue(r.kept, f.dataIndex);
    return valueOf(rowValues(r), field);
}

QVariant Dataset::keptValue(int row, int dataIndex) const
{
    return dateOrValue(dataIndex, m_kept->value(row, dataIndex));
}

QVariant Dataset::dateOrValue(int dataIndex, QVariant v) const
{
    if (!m_dateColumn[static_cast<size_t>(dataIndex)] || v.typeId() == QMetaType::QDateTime)
        return v;
    // Nulls stay out of the cache, where they would share the empty key with an empty text.
    if (v.isNull())
        return SqlDialect::dateFromDb(v);
    // Dates stored as text repeat (days of a year): each distinct text is turned into a
    // local date-time once, as that asks the system's time zone rules every time.
    const QString key = v.toString();
    const auto it = m_dates.constFind(key);
    if (it != m_dates.constEnd())
        return *it;
    const QVariant d = SqlDialect::dateFromDb(v);
    // The limit bounds the memory; further distinct texts are still converted, only each time
    // anew.
    if (m_dates.size() < 20000)
        m_dates.insert(key, d);
    return d;
}

const Dataset::Row *Dataset::currentRow() const
{
    if (m_cur < 0 || m_cur >= recordCount())
        return nullptr;
    return m_rows[static_cast<size_t>(m_cur)].get();
}

Dataset::Row *Dataset::currentRow() { return const_cast<Row *>(static_cast<const Dataset *>(this)->currentRow()); }

// Calculated and lookup fields can read other fields through this method, so they must not refer
// to one another in a circle: nothing here would end the recursion. Without a value array every
// kind gives an invalid value.
QVariant Dataset::valueOf(const QVariant *values, int field) const
{
    const Field &f = m_fields.at(static_cast<size_t>(field));
    switch (f.kind) {
    case FieldKind::Data:
        return values ? values[f.dataIndex] : QVariant();
    case FieldKind::Calculated:
        return (values && f.calc) ? f.calc(RowRef(this, values)) : QVariant();
    case FieldKind::Lookup:
        return values ? lookupValue(f, values) : QVariant();
    }
    return QVariant();
}

// Finds the row through a hash from joined key texts to row number, built on first use and again
// whenever the lookup set's generation has changed. A closed set, an unknown field or an absent
// key gives an invalid value, not an error.
QVariant Dataset::lookupValue(const Field &f, const QVariant *values) const
{
    const Dataset *l = f.lookup.data();
    if (!l || !l->isOpen())
        return QVariant();
    QString key;
    for (const QString &k : f.keyFields)
        key += keyText(valueOf(values, requireField(k))) + QChar(0x1f);
    const int result = l->fieldIndex(f.resultField);
    if (result < 0)
        return QVariant();
    if (f.lookupGeneration != l->generation()) {
        f.lookupIndex.clear();
        std::vector<int> keyIdx;
        for (const QString &k : f.lookupKeyFields) {
            keyIdx.push_back(l->fieldIndex(k));
            if (keyIdx.back() < 0)
                return QVariant();
        }
        for (int r = 0; r < l->recordCount(); ++r) {
            const Row &lr = *l->m_rows[static_cast<size_t>(r)];
            QString lk;
            for (int i : keyIdx)
                lk += keyText(l->cellValue(lr, i)) + QChar(0x1f);
            // With duplicate keys the first shown row wins, as in locate().
            if (!f.lookupIndex.contains(lk))
                f.lookupIndex.insert(lk, r);
        }
        f.lookupGeneration = l->generation();
    }
    const int r = f.lookupIndex.value(key, -1);
    if (r < 0)
        return QVariant();
    return l->cellValue(*l->m_rows[static_cast<size_t>(r)], result);
}

QVariant Dataset::value(const QString &field) const { return value(requireField(field)); }

// Three sources in order of precedence: the refused row while an error handler runs, the buffer
// during an edit or insert, and otherwise the current row.
QVariant Dataset::value(int field) const
{
    if (m_applyRow)
        return valueOf(rowValues(*m_applyRow), field);
    if ((m_state == State::Edit || m_state == State::Insert) && m_buffer)
        return valueOf(m_buffer.get(), field);
    const Row *r = currentRow();
    return r ? valueOf(rowValues(*r), field) : QVariant();
}

QVariant Dataset::oldValue(const QString &field) const { return oldValue(requireField(field)); }

// The value as last read or written. A new row has none. `old` exists only once a change was
// posted; until then the row's own values are the old ones.
QVariant Dataset::oldValue(int field) const
{
    const Row *r = m_applyRow ? m_applyRow : currentRow();
    if (!r || r->status == UpdateStatus::Inserted)
        return QVariant();
    return valueOf(r->old ? r->old.get() : rowValues(*r), field);
}

QVariant Dataset::value(int row, int field) const
{
    if (row < 0 || row >= recordCount())
        return QVariant();
    // The row being edited is shown from the buffer, so what was typed is visible before post().
    if (row == m_cur && (m_state == State::Edit || m_state == State::Insert) && m_buffer)
        return valueOf(m_buffer.get(), field);
    return valueOf(rowValues(*m_rows[static_cast<size_t>(row)]), field);
}

QVariant Dataset::oldValue(int row, int field) const
{
    if (row < 0 || row >= recordCount())
        return QVariant();
    const Row &r = *m_rows[static_cast<size_t>(row)];
    if (r.status == UpdateStatus::Inserted)
        return QVariant();
    return valueOf(r.old ? r.old.get() : rowValues(r), field);
}

QString Dataset::text(int row, int field) const { return textOf(value(row, field), this->field(field).type); }

QString Dataset::textOf(const QVariant &value, FieldType type)
{
    if (value.isNull())
        return QString();
    // Tested after null, so a blob field without content gives an empty text and not the mark.
    if (type == FieldType::Blob || value.typeId() == QMetaType::QByteArray)
        return QStringLiteral("(BLOB)");
    if (type == FieldType::DateTime)
        return Format::value(SqlDialect::dateFromDb(value));
    return Format::value(value);
}

void Dataset::setValue(const QString &field, const QVariant &value) { setValue(requireField(field), value); }

void Dataset::setValue(int field, const QVariant &value)
{
    const Field &f = m_fields.at(static_cast<size_t>(field));
    if (!f.isData())
        throw Error(QStringLiteral("O campo %1 de %2 não pode ser alterado.").arg(f.name, name()));
    QVariant v = value;
    // A plain date becomes midnight of that day, so the column holds one type throughout.
    if (f.type == FieldType::DateTime && v.typeId() == QMetaType::QDate)
        v = QDateTime(v.toDate(), QTime(0, 0));
    // Only set while the error handler runs. The value goes straight into the refused row, and a
    // modified row keeps its `old`, so a retry still finds the record by its former key.
    if (m_applyRow) {
        // An update-error handler may correct the row before it is tried again.
        rowValues(*m_applyRow)[f.dataIndex] = v;
        return;
    }
    if (m_state != State::Edit && m_state != State::Insert)
        throw Error(QStringLiteral("O conjunto de dados %1 não está em edição.").arg(name()));
    m_buffer[f.dataIndex] = v;
    // Set by any assignment, even of an equal value; post() then marks the row as modified.
    m_modified = true;
    emit rowChanged(m_cur);
}

// ---------------------------------------------------------------------------------
bool Dataset::shows(UpdateStatus s) const
{
    // Decides whether a row belongs in m_rows or in m_hidden.
    switch (s) {
    case UpdateStatus::Unmodified:
        return m_show.testFlag(RecordType::Unmodified);
    case UpdateStatus::Modified:
        return m_show.testFlag(RecordType::Modified);
    case UpdateStatus::Inserted:
        return m_show.testFlag(RecordType::Inserted);
    case UpdateStatus::Deleted:
        return m_show.testFlag(RecordType::Deleted);
    }
    return true;
}

// Hidden rows are renumbered along with the shown ones, otherwise they would lose their place
// between them. Only the numbers change: neither list is rearranged.
void Dataset::renumber()
{
    std::vector<Row *> all;
    all.reserve(m_rows.size() + m_hidden.size());
    for (auto &r : m_rows)
        all.push_back(r.get());
    for (auto &r : m_hidden)
        all.push_back(r.get());
    std::stable_sort(all.begin(), all.end(), [](const Row *a, const Row *b) { return a->order < b->order; });
    qint64 o = 0;
    for (Row *r : all)
        r->order = (o += kGap);
}

void Dataset::edit()
{
    requireOpen();
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    // Editing an empty set starts a new row instead.
    if (m_rows.empty()) {
        insert();
        return;
    }
    const Row *r = currentRow();
    if (r->status == UpdateStatus::Deleted)
        throw Error(QStringLiteral("O registo de %1 está eliminado.").arg(name()));
    // Edits go to a copy, so cancel() only has to drop it and the row keeps its values until
    // post().
    m_buffer.reset(new QVariant[static_cast<size_t>(m_dataCount)]);
    const QVariant *values = rowValues(*r);
    std::copy(values, values + m_dataCount, m_buffer.get());
    m_modified = false;
    m_state = State::Edit;
    emit stateChanged();
}

void Dataset::insert()
{
    requireBrowse();
    const int pos = m_cur < 0 ? 0 : m_cur;
    // Details are checked before the rows are renumbered or added to, so a refusal changes nothing
    // here.
    beforeCurrentChange();
    // The orders on either side of position p. Before a first row of 1048576 they are -1048576 and
    // 1048576, so the new row gets 0; in an empty set they are 0 and 2097152, so it gets 1048576.
    auto orderAt = [&](int p) -> std::pair<qint64, qint64> {
        const qint64 prev =
            p > 0 ? m_rows[static_cast<size_t>(p - 1)]->order : (m_rows.empty() ? 0 : m_rows.front()->order - 2 * kGap);
        const qint64 next = p < recordCount() ? m_rows[static_cast<size_t>(p)]->order : prev + 2 * kGap;
        return {prev, next};
    };
    auto [prev, nxt] = orderAt(pos);
    // With a difference of 1 no whole number is left in between. After renumber() neighbours are
    // at least kGap apart, and the bounds must be read again.
    if (nxt - prev < 2) {
        renumber();
        std::tie(prev, nxt) = orderAt(pos);
    }
    startInsert(pos, prev + (nxt - prev) / 2);
}

// A new empty row at `pos` of the shown rows, with its place among all rows, becomes
// the current row being inserted.
void Dataset::startInsert(int pos, qint64 order)
{
    auto row = std::make_unique<Row>();
    // The row itself holds empty values; what is typed goes to m_buffer and reaches the row in
    // post(). If the insert is cancelled, the whole row is taken out again.
    row->values.reset(new QVariant[static_cast<size_t>(m_dataCount)]);
    row->status = UpdateStatus::Inserted;
    row->order = order;
    emit rowAboutToBeInserted(pos);
    m_rows.insert(m_rows.begin() + pos, std::move(row));
    ++m_generation;
    emit rowInserted(pos);
    m_buffer.reset(new QVariant[static_cast<size_t>(m_dataCount)]);
    m_modified = false;
    m_state = State::Insert;
    m_cur = pos;
    m_bof = m_eof = false;
    emit stateChanged();
    emit currentChanged();
    notifyDetails();
}

void Dataset::append()
{
    requireBrowse();
    // Appending is inserting after the last row.
    beforeCurrentChange();
    const qint64 last = m_rows.empty() ? 0 : m_rows.back()->order;
    qint64 lastHidden = 0;
    // A hidden row, such as a deleted last one, may have the highest order. The new row goes
    // beyond it too, so that it stays last when hidden rows are shown again.
    for (const auto &h : m_hidden)
        lastHidden = std::max(lastHidden, h->order);
    startInsert(recordCount(), std::max(last, lastHidden) + kGap);
}

// Moves the row to m_hidden when its new status is not shown. The Row object itself stays where it
// is in memory; only its owner changes.
void Dataset::placeAfterStatusChange(int row)
{
    Row *r = m_rows[static_cast<size_t>(row)].get();
    if (shows(r->status))
        return;
    emit rowAboutToBeRemoved(row);
    m_hidden.push_back(std::move(m_rows[static_cast<size_t>(row)]));
    m_rows.erase(m_rows.begin() + row);
    ++m_generation;
    emit rowRemoved(row);
    // The position is kept, so the following row becomes current, or the new last one; with no
    // rows left this gives -1.
    if (m_cur >= recordCount())
        m_cur = recordCount() - 1;
    m_eof = m_bof = m_rows.empty();
    emit currentChanged();
    notifyDetails();
}

// Stores the edit in memory only; the database is written by applyUpdates(). In browse state it
// does nothing.
void Dataset::post()
{
    if (m_applying)
        throw Error(QStringLiteral("O conjunto de dados %1 está a gravar as alterações.").arg(name()));
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    Row *r = currentRow();
    if (m_state == State::Edit) {
        if (m_modified) {
            // Only the first posted change saves the former values. Later edits leave `old` alone,
            // so it keeps the record as the database has it, and a row not yet written stays
            // Inserted.
            if (r->status == UpdateStatus::Unmodified) {
                // Called for its effect: the values must have been made from the kept result
                // before they can be moved into `old`.
                rowValues(*r);
                r->old = std::move(r->values);
                r->status = UpdateStatus::Modified;
            }
            r->values = std::move(m_buffer);
        }
    } else {
        r->values = std::move(m_buffer);
    }
    m_buffer.reset();
    m_modified = false;
    m_state = State::Browse;
    ++m_generation;
    emit rowChanged(m_cur);
    emit stateChanged();
    // Comes last, since it may take the row out of the shown rows and make another one current.
    placeAfterStatusChange(m_cur);
}

void Dataset::cancel()
{
    if (m_state == State::Edit) {
        m_buffer.reset();
        m_modified = false;
        m_state = State::Browse;
        emit rowChanged(m_cur);
        emit stateChanged();
        return;
    }
    if (m_state != State::Insert)
        return;
    // Taking the new row away changes the current row, so the details are asked first, while
    // everything can still stay as it is.
    beforeCurrentChange();
    m_buffer.reset();
    m_modified = false;
    m_state = State::Browse;
    const int pos = m_cur;
    emit rowAboutToBeRemoved(pos);
    m_rows.erase(m_rows.begin() + pos);
    ++m_generation;
    emit rowRemoved(pos);
    m_cur = std::min(pos, recordCount() - 1);
    m_bof = m_eof = m_rows.empty();
    emit stateChanged();
    emit currentChanged();
    notifyDetails();
}

// Only marks the row; the record goes from the database with applyUpdates(). A row still being
// inserted is cancelled, and an edit in progress is dropped first.
void Dataset::remove()
{
    requireOpen();
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_state == State::Edit)
        cancel();
    if (m_rows.empty())
        throw Error(QStringLiteral("O conjunto de dados %1 não tem registos.").arg(name()));
    beforeCurrentChange();
    const int pos = m_cur;
    Row *r = currentRow();
    // Happens when the view shows deleted rows: a second removal does nothing.
    if (r->status == UpdateStatus::Deleted)
        return;
    if (r->status == UpdateStatus::Inserted) {
        // Never written: it simply goes.
        emit rowAboutToBeRemoved(pos);
        m_rows.erase(m_rows.begin() + pos);
        ++m_generation;
        emit rowRemoved(pos);
    } else {
        // The row and its values are kept, as the delete statement needs the key and the removal
        // can be undone.
        r->status = UpdateStatus::Deleted;
        ++m_generation;
        if (shows(UpdateStatus::Deleted)) {
            emit rowChanged(pos);
        } else {
            emit rowAboutToBeRemoved(pos);
            m_hidden.push_back(std::move(m_rows[static_cast<size_t>(pos)]));
            m_rows.erase(m_rows.begin() + pos);
            emit rowRemoved(pos);
        }
    }
    m_cur = std::min(pos, recordCount() - 1);
    m_bof = m_eof = m_rows.empty();
    emit currentChanged();
    notifyDetails();
}

UpdateStatus Dataset::updateStatus() const
{
    const Row *r = m_applyRow ? m_applyRow : currentRow();
    return r ? r->status : UpdateStatus::Unmodified;
}

UpdateStatus Dataset::updateStatus(int row) const
{
    if (row < 0 || row >= recordCount())
        return UpdateStatus::Unmodified;
    return m_rows[static_cast<size_t>(row)]->status;
}

// Hidden rows count as well, since a removed row is often among them. Values typed but not yet
// posted do not.
bool Dataset::updatesPending() const
{
    for (const auto &r : m_rows)
        if (r->status != UpdateStatus::Unmodified)
            return true;
    for (const auto &r : m_hidden)
        if (r->status != UpdateStatus::Unmodified)
            return true;
    return false;
}

// Compares addresses only and never reads through `r`, so a pointer to a row that has left the
// list simply gives -1.
int Dataset::indexOf(const Row *r) const
{
    for (int i = 0; i < recordCount(); ++i)
        if (m_rows[static_cast<size_t>(i)].get() == r)
            return i;
    return -1;
}

// Joins both lists, sorts them by `order` and deals the rows out again by status. The first shown
// row becomes current. On a closed set the choice is kept for the next open().
void Dataset::setUpdateRecordsToShow(RecordTypes types)
{
    if (isOpen())
        requireBrowse();
    if (types == m_show)
        return;
    beforeCurrentChange();
    emit aboutToReset();
    m_show = types;
    std::vector<RowPtr> all;
    all.reserve(m_rows.size() + m_hidden.size());
    for (auto &r : m_rows)
        all.push_back(std::move(r));
    for (auto &r : m_hidden)
        all.push_back(std::move(r));
    m_rows.clear();
    m_hidden.clear();
    std::stable_sort(all.begin(), all.end(), [](const RowPtr &a, const RowPtr &b) { return a->order < b->order; });
    for (auto &r : all)
        (shows(r->status) ? m_rows : m_hidden).push_back(std::move(r));
    ++m_generation;
    m_cur = m_rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.empty();
    emit reset();
    if (isOpen()) {
        emit currentChanged();
        notifyDetails();
    }
}

// Undoes every posted change not yet written: new rows go, changed rows get their `old` values
// back, and deleted rows return to their place by `order`.
void Dataset::cancelUpdates()
{
    requireOpen();
    if (m_state == State::Edit || m_state == State::Insert)
        cancel();
    if (!updatesPending())
        return;
    beforeCurrentChange();
    const Row *cur = currentRow();
    emit aboutToReset();
    std::vector<RowPtr> all;
    for (auto &r : m_rows)
        all.push_back(std::move(r));
    for (auto &r : m_hidden)
        all.push_back(std::move(r));
    m_rows.clear();
    m_hidden.clear();
    std::stable_sort(all.begin(), all.end(), [](const RowPtr &a, const RowPtr &b) { return a->order < b->order; });
    for (auto &r : all) {
        // The dropped row is still owned by `all` until the method ends, so its address cannot be
        // reused by another row before indexOf() looks for it.
        if (r->status == UpdateStatus::Inserted)
            continue;
        if (r->old)
            r->values = std::move(r->old);
        r->status = UpdateStatus::Unmodified;
        (shows(r->status) ? m_rows : m_hidden).push_back(std::move(r));
    }
    ++m_generation;
    // Stays on the same record when it is still shown, otherwise goes to the first row.
    const int at = indexOf(cur);
    m_cur = at >= 0 ? at : (m_rows.empty() ? -1 : 0);
    m_bof = m_eof = m_rows.empty();
    emit reset();
    emit currentChanged();
    notifyDetails();
}

// Undoes one row: an open edit is cancelled, and failing that the posted change is taken back. A
// deleted row can be reached here only when the view shows deleted ones.
void Dataset::revertRecord()
{
    requireOpen();
    if (m_state == State::Edit || m_state == State::Insert) {
        cancel();
        return;
    }
    Row *r = currentRow();
    if (!r || r->status == UpdateStatus::Unmodified)
        return;
    if (r->status == UpdateStatus::Inserted) {
        remove();
        return;
    }
    if (r->old)
        r->values = std::move(r->old);
    r->status = UpdateStatus::Unmodified;
    ++m_generation;
    emit rowChanged(m_cur);
    // Being unmodified again may itself take the row out of the view.
    placeAfterStatusChange(m_cur);
}

// ---------------------------------------------------------------------------------
void Dataset::buildUpdateSql()
{
    for (QString &s : m_builtUpdate)
        s.clear();
    // Set before the early return, so a set without a table or key is not examined again until the
    // next open().
    m_builtDone = true;
    if (m_table.isEmpty() || m_updateKey.isEmpty() || !m_db)
        return;
    // The data fields that are columns of the table: a joined description is not written.
    QSqlQuery q = m_db->query(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(m_table));
    // The condition is never true, so the query brings the table's column names without any rows.
    const QSqlRecord rec = q.record();
    QSet<QString> tableColumns;
    for (int i = 0; i < rec.count(); ++i)
        tableColumns.insert(rec.fieldName(i).toUpper());
    QStringList cols;
    for (const Field &f : m_fields)
        if (f.isData() && tableColumns.contains(f.name))
            cols << f.name;
    // The key must be among the selected columns, because its old value is taken from the row.
    for (const QString &k : m_updateKey)
        if (!cols.contains(k))
            throw Error(QStringLiteral("%1: a chave %2 não é um campo da tabela %3.").arg(name(), k, m_table));
    // For table T with fields NRO and NOME and key NRO the update becomes "UPDATE T SET NRO =
    // :NRO, NOME = :NOME WHERE NRO = :OLD_NRO". The key is in the SET part as well, so a changed
    // key can be written while the record is found by its old one.
    QStringList sets, params, where;
    for (const QString &c : cols) {
        sets << QStringLiteral("%1 = :%1").arg(c);
        params << QLatin1Char(':') + c;
    }
    for (const QString &k : m_updateKey)
        where << QStringLiteral("%1 = :OLD_%1").arg(k);
    const QString w = where.join(QStringLiteral(" AND "));
    m_builtUpdate[kindIndex(UpdateKind::Modify)] =
        QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(m_table, sets.join(QStringLiteral(", ")), w);
    m_builtUpdate[kindIndex(UpdateKind::Insert)] =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(m_table, cols.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
    m_builtUpdate[kindIndex(UpdateKind::Delete)] = QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_table, w);
}

// Gathers from shown and hidden rows alike and sorts by `order`, so new rows are written in the
// sequence the user sees them.
std::vector<Dataset::Row *> Dataset::pendingRows(UpdateKind kind) const
{
    const UpdateStatus want = kind == UpdateKind::Modify   ? UpdateStatus::Modified
                              : kind == UpdateKind::Insert ? UpdateStatus::Inserted
                                                           : UpdateStatus::Deleted;
    std::vector<Row *> out;
    for (const auto &r : m_rows)
        if (r->status == want)
            out.push_back(r.get());
    for (const auto &r : m_hidden)
        if (r->status == want)
            out.push_back(r.get());
    std::stable_sort(out.begin(), out.end(), [](const Row *a, const Row *b) { return a->order < b->order; });
    return out;
}

namespace {
// Where one placeholder gets its value: the slot in a row's array, and whether the old or the
// current array is read.
struct Binding
{
    int dataIndex;
    bool old;
};
} // namespace

QString Dataset::recordKeyText(const QVariant *values, const QStringList &columns) const
{
    // The words of the system's usual key columns; a field's own label wins.
    static const QHash<QString, QString> words{
        {QStringLiteral("ESTABEL"), QStringLiteral("estabelecimento")},
        {QStringLiteral("CODIGO"), QStringLiteral("código")},
        {QStringLiteral("ANO"), QStringLiteral("ano")},
        {QStringLiteral("MES"), QStringLiteral("mês")},
        {QStringLiteral("EMPNRO"), QStringLiteral("empresa")},
        {QStringLiteral("UTIL"), QStringLiteral("utilizador")},
        {QStringLiteral("NRO"), QStringLiteral("número")},
    };
    QStringList parts;
    for (const QString &c : columns) {
        const int i = fieldIndex(c);
        if (i < 0 || !m_fields[static_cast<size_t>(i)].isData())
            continue;
        const Field &f = m_fields[static_cast<size_t>(i)];
        // A field without a label of its own has its name as label, so a label equal to the name
        // counts as none; the word list is tried next, then the lower-cased name.
        const QString word = f.displayLabel.compare(f.name, Qt::CaseInsensitive) != 0 && !f.displayLabel.isEmpty()
                                 ? f.displayLabel.toLower()
                                 : words.value(f.name, f.name.toLower());
        parts << word + QLatin1Char(' ') + textOf(values[f.dataIndex], f.type);
    }
    return parts.join(QStringLiteral(", "));
}

// Uses the old values where there are any, so the record is named as it stands in the database and
// not as it was just edited. The pattern's %1 takes the text.
QString Dataset::rowName(const Row &row) const
{
    const Field &f = fieldByName(m_rowNameField);
    const QVariant *values = row.old ? row.old.get() : rowValues(row);
    return m_rowNamePattern.arg(textOf(values[f.dataIndex], f.type));
}

ApplyResult Dataset::applyUpdates() { return applyUpdates(std::function<void()>()); }

// Posts a pending edit, then writes the marked rows. If it throws because of a failed write, the
// transaction is rolled back and the rows keep their status, so the call can be repeated.
ApplyResult Dataset::applyUpdates(const std::function<void()> &alsoInTransaction)
{
    requireBrowse();
    // A refused row rolls the whole transaction back, which would also undo earlier work of a
    // caller who had opened it.
    if (m_db->inTransaction())
        throw Error(QStringLiteral("%1: as alterações gravam-se na sua própria transacção.").arg(name()));

    struct Item
    {
        Row *row;
        UpdateKind kind;
    };
    std::vector<Item> items;
    // Deletes go first and inserts last, so a new row may take a key that a deleted row gives up
    // in the same run.
    for (UpdateKind k : {UpdateKind::Delete, UpdateKind::Modify, UpdateKind::Insert})
        for (Row *r : pendingRows(k))
            items.push_back({r, k});
    // With nothing to write, alsoInTransaction is not called either.
    if (items.empty())
        return {};

    // Statements and their bindings, prepared once per kind.
    std::vector<Binding> bindings[3];
    QString texts[3];
    bool needed[3] = {false, false, false};
    for (const Item &it : items)
        needed[kindIndex(it.kind)] = true;
    for (int k = 0; k < 3; ++k) {
        if (!needed[k])
            continue;
        // Only the kinds that occur need a statement: a set that is just edited can do without one
        // for deleting.
        const QString sql = updateSql(static_cast<UpdateKind>(k));
        if (sql.isEmpty())
            throw Error(
                QStringLiteral("O conjunto de dados %1 não tem instrução para gravar as alterações.").arg(name()));
        const ParsedSql p = parseNamed(sql);
        texts[k] = p.text;
        for (const QString &n : p.names) {
            QString fieldName = n;
            bool old = false;
            // ":OLD_NRO" takes the old value of NRO; ":NEW_NRO" and ":NRO" both take the current
            // one. The prefix is cut off before the search, so a field really called OLD_X would
            // be looked for as X.
            if (n.startsWith(QLatin1String("OLD_"))) {
                fieldName = n.mid(4);
                old = true;
            } else if (n.startsWith(QLatin1String("NEW_"))) {
                fieldName = n.mid(4);
            }
            const int fi = fieldIndex(fieldName);
            if (fi < 0 || !m_fields[static_cast<size_t>(fi)].isData())
                throw Error(QStringLiteral("%1: a instrução de gravação usa o campo %2, que não existe.")
                                .arg(name(), fieldName));
            bindings[k].push_back({m_fields[static_cast<size_t>(fi)].dataIndex, old});
        }
    }

    m_applying = true;
    // Clears both marks on every way out, exceptions included; otherwise the set would go on
    // refusing edits.
    struct Reset
    {
        Dataset *d;
        ~Reset()
        {
            d->m_applying = false;
            d->m_applyRow = nullptr;
        }
    } resetGuard{this};

    QSqlQuery stmts[3];
    // Runs at the start of each pass, while `running` still points at no row, so a statement that
    // cannot be prepared is thrown and not put to the error handler.
    auto prepareAll = [&] {
        for (int k = 0; k < 3; ++k)
            if (needed[k])
                stmts[k] = m_db->prepare(texts[k]);
    };
    auto runRow = [&](Row &row, UpdateKind kind) {
        const int k = kindIndex(kind);
        QVariantList values;
        values.reserve(static_cast<int>(bindings[k].size()));
        const QVariant *newVals = rowValues(row);
        // A new row has no old values, so its OLD_ placeholders are bound as null.
        const QVariant *oldVals = row.status == UpdateStatus::Inserted ? nullptr : (row.old ? row.old.get() : newVals);
        for (const Binding &b : bindings[k])
            values << (b.old ? (oldVals ? oldVals[b.dataIndex] : QVariant()) : newVals[b.dataIndex]);
        try {
            m_db->run(stmts[k], values);
        } catch (const DbError &e) {
            // Other failures pass unchanged. The rebuilt error keeps code and failure details, so
            // the handler can still tell what kind it is.
            if (e.failure() != DbFailure::DuplicateKey || e.keyColumns().isEmpty())
                throw;
            // The record named by its key, as the clerk knows it.
            throw DbError(e.message() + QStringLiteral(": ") + recordKeyText(rowValues(row), e.keyColumns()),
                          e.statement(), e.nativeCode(), e.failureInfo());
        }
        const int n = stmts[k].numRowsAffected();
        // An update or delete that met no record gets the more telling error when the set knows
        // how to name its rows.
        if (n == 0 && kind != UpdateKind::Insert && !m_rowNamePattern.isEmpty())
            throw RowGone(rowName(row), stmts[k].lastQuery());
        // Each statement must touch exactly one record: 0 means the key no longer finds it, 2 or
        // more that the key is not unique. The throw takes back whatever was touched.
        if (n != 1)
            throw DbError(
                QStringLiteral("Erro na base de dados %1: a gravação do registo afectou %2 registos em vez de 1 "
                               "(o registo foi alterado ou eliminado por outro utilizador?).")
                    .arg(m_db->alias())
                    .arg(n),
                stmts[k].lastQuery());
    };
    // A failing rollback must not take the place of the error already being handled.
    auto rollbackQuietly = [&] {
        try {
            if (m_db->inTransaction())
                m_db->rollback();
        } catch (const Error &) {
        }
    };

    // Each pass writes every row not left out in one transaction. A refused row rolls the pass
    // back before the handler is asked, so no lock is held while the clerk reads the question;
    // the answer then runs the pass again with the row (retry) or without it (skip), or stops.
    std::vector<bool> leftOut(items.size(), false);
    int skipped = 0;
    // With five rows and the third refused and skipped, the second pass writes the other four and
    // the result is 4 written, 1 skipped.
    for (;;) {
        std::optional<DbError> refused;
        // The index of the row being written; items.size() stands for none, so the failure cannot
        // be blamed on a row.
        std::size_t running = items.size();
        m_db->begin();
        try {
            prepareAll();
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (leftOut[i])
                    continue;
                running = i;
                runRow(*items[i].row, items[i].kind);
            }
            // Errors from the caller's function or from the commit belong to no row and must not
            // be put down to the last one.
            running = items.size();
            if (alsoInTransaction) {
                // Its writes belong to every row: a row left out leaves them out too.
                if (skipped > 0) {
                    // Thrown inside the try, so the rows already written in this pass are rolled
                    // back.
                    if (m_rowNamePattern.isEmpty())
                        throw Error(QStringLiteral("%1: um registo não foi gravado; nada foi gravado.").arg(name()));
                    const auto first = std::find(leftOut.begin(), leftOut.end(), true) - leftOut.begin();
                    const QString what = rowName(*items[static_cast<std::size_t>(first)].row);
                    throw Error(QStringLiteral("%1 não foi %2; nada foi gravado.")
                                    .arg(what, agreeingWith(what, QStringLiteral("gravado"))));
                }
                alsoInTransaction();
            }
            m_db->commit();
        } catch (const DbError &e) {
            rollbackQuietly();
            if (!m_errorHandler || running == items.size())
                throw;
            refused = e;
        } catch (...) {
            rollbackQuietly();
            throw;
        }
        if (!refused) {
            std::vector<Row *> written;
            for (std::size_t i = 0; i < items.size(); ++i)
                if (!leftOut[i])
                    written.push_back(items[i].row);
            // The rows in memory are marked as written only after the commit has succeeded.
            commitRows(written);
            return {static_cast<int>(written.size()), skipped};
        }
        // While the handler runs, value(), oldValue(), setValue() and updateStatus() refer to the
        // refused row and not to the current one.
        m_applyRow = items[running].row;
        const UpdateAction a = m_errorHandler(*this, *refused, items[running].kind);
        m_applyRow = nullptr;
        // The rollback undid the whole pass, so all rows not left out are written again. Retries
        // are not limited; the handler has to choose another answer in the end.
        if (a == UpdateAction::Retry)
            continue;
        if (a == UpdateAction::Skip) {
            leftOut[running] = true;
            ++skipped;
            continue;
        }
        if (a == UpdateAction::Abort)
            throw UpdateAborted(*refused);
        // Any other answer hands the database's own error to the caller.
        throw *refused;
    }
}

void Dataset::commitRows(const std::vector<Row *> &written)
{
    // Cleared before the signals below, as their listeners may call methods that refuse to work
    // during a write. Rows that were left out are not in `written` and so stay pending.
    m_applying = false;
    std::unordered_set<const Row *> gone;
    for (Row *r : written) {
        if (r->status == UpdateStatus::Deleted) {
            gone.insert(r);
        } else {
            r->status = UpdateStatus::Unmodified;
            r->old.reset();
        }
    }
    const Row *cur = currentRow();
    emit aboutToReset();
    auto isGone = [&](const RowPtr &r) { return gone.count(r.get()) > 0; };
    m_hidden.erase(std::remove_if(m_hidden.begin(), m_hidden.end(), isGone), m_hidden.end());
    m_rows.erase(std::remove_if(m_rows.begin(), m_rows.end(), isGone), m_rows.end());
    if (!shows(UpdateStatus::Unmodified)) {
        // Rows that became unmodified leave a view that does not show those.
        std::vector<RowPtr> keep;
        for (auto &r : m_rows)
            (shows(r->status) ? keep : m_hidden).push_back(std::move(r));
        m_rows = std::move(keep);
    }
    ++m_generation;
    const int at = indexOf(cur);
    const bool moved = at < 0 && cur;
    // If the current row is gone the position is kept as far as possible: at position 4 of five
    // rows with two gone, it becomes 2.
    m_cur = at >= 0 ? at : (m_rows.empty() ? -1 : std::min(std::max(m_cur, 0), recordCount() - 1));
    if (m_rows.empty())
        m_bof = m_eof = true;
    emit reset();
    // When the same row stays current, the details are not read again and keep what they hold.
    if (moved) {
        emit currentChanged();
        notifyDetails();
    }
}

} // namespace zz
