/*
 * Turns compact text definitions of tables into structures, and those into CREATE statements.
 * makeTable parses a column list through parseColumns, which splits it and expands braced names;
 * fullTables gathers the parts' tables. baseTables takes away from them what the version steps
 * add, so a new database starts at the first version and the steps can then run over it. Both
 * lists are built once, on first use, and the find functions return pointers into them.
 * createBaseTables writes one database's share.
 */
#include "data/Schema.h"

#include "data/Database.h"
#include "data/SchemaParts.h"
#include "data/VersionSteps.h"
#include "platform/Error.h"

#include <QRegularExpression>
#include <QSet>

namespace zz {

namespace {

// Splits at the commas outside parentheses and braces.
QStringList splitTopLevel(const QString &text)
{
    // Depth counts both kinds of bracket, so "HORAS_{VB,FI} float, NOME varchar(30)" gives two
    // items, not three.
    QStringList out;
    int depth = 0;
    QString cur;
    for (const QChar ch : text) {
        if (ch == QLatin1Char('(') || ch == QLatin1Char('{'))
            ++depth;
        else if (ch == QLatin1Char(')') || ch == QLatin1Char('}'))
            --depth;
        if (ch == QLatin1Char(',') && depth == 0) {
            out << cur.trimmed();
            cur.clear();
        } else {
            cur += ch;
        }
    }
    // A trailing comma leaves no item behind. An empty item between two commas is kept, and
    // parseColumns then throws on it.
    if (!cur.trimmed().isEmpty())
        out << cur.trimmed();
    return out;
}

// Expands the first brace group of a name, then the rest, left to right.
QStringList expandName(const QString &name)
{
    const int open = name.indexOf(QLatin1Char('{'));
    // End of the recursion: a name without braces stands for itself.
    if (open < 0)
        return {name};
    const int close = name.indexOf(QLatin1Char('}'), open);
    if (close < 0)
        throw Error(QStringLiteral("Nome de coluna mal formado: %1").arg(name));
    const QString inner = name.mid(open + 1, close - open - 1);
    QStringList items;
    static const QRegularExpression range(QStringLiteral("^(\\d+)\\.\\.(\\d+)$"));
    const auto m = range.match(inner);
    if (m.hasMatch()) {
        const int from = m.captured(1).toInt();
        const int to = m.captured(2).toInt();
        // A leading zero in the first number asks for padding to that number's length: "{01..12}"
        // gives 01, 02, ..., 12, while "{1..12}" gives 1, 2, ..., 12.
        const int width = m.captured(1).startsWith(QLatin1Char('0')) ? int(m.captured(1).size()) : 0;
        for (int i = from; i <= to; ++i)
            items << QStringLiteral("%1").arg(i, width, 10, QLatin1Char('0'));
    } else {
        items = inner.split(QLatin1Char(','));
    }
    QStringList out;
    const QString head = name.left(open);
    // The rest of the name is expanded once and combined with each item, so the leftmost group
    // varies slowest: "D{01..02}{1..2}" gives D011, D012, D021, D022.
    const QStringList tails = expandName(name.mid(close + 1));
    for (const QString &item : items)
        for (const QString &tail : tails)
            out << head + item.trimmed() + tail;
    return out;
}

} // namespace

std::vector<ColumnDef> parseColumns(const QString &columns)
{
    std::vector<ColumnDef> out;
    for (const QString &item : splitTopLevel(columns)) {
        // Words are cut at spaces, so neither a type nor a braced list may contain one:
        // "decimal(10, 2)" would leave "2)" as an unknown word and throw.
        const QStringList words = item.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() < 2)
            throw Error(QStringLiteral("Coluna mal definida: %1").arg(item));
        ColumnDef proto;
        proto.type = words.at(1);
        for (int i = 2; i < words.size(); ++i) {
            const QString w = words.at(i).toLower();
            if (w == QLatin1String("not") && i + 1 < words.size()
                && words.at(i + 1).toLower() == QLatin1String("null")) {
                proto.notNull = true;
                ++i;
            } else if (w == QLatin1String("default") && i + 1 < words.size()) {
                // The default is the single next word, taken as it stands into the SQL; a literal
                // with a space in it cannot be written here.
                proto.defaultValue = words.at(++i);
            } else if (w == QLatin1String("identity")) {
                proto.identity = true;
                proto.notNull = true;
            } else {
                throw Error(QStringLiteral("Coluna mal definida: %1").arg(item));
            }
        }
        // The type and options go to each name the braces expand to, in expansion order.
        for (const QString &name : expandName(words.at(0))) {
            ColumnDef c = proto;
            c.name = name;
            out.push_back(c);
        }
    }
    return out;
}

IndexDef makeIndex(const QString &name, const QString &columns, bool unique)
{
    IndexDef i;
    i.name = name;
    for (const QString &c : columns.split(QLatin1Char(',')))
        i.columns << c.trimmed();
    i.unique = unique;
    return i;
}

TableDef makeTable(const QString &name, DbKind db, const QString &columns, const QString &key,
                   std::vector<IndexDef> indexes)
{
    TableDef t;
    t.name = name;
    t.db = db;
    t.columns = parseColumns(columns);
    for (const QString &k : key.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        t.key << k.trimmed();
        // A key column missing from the list is caught here, when the definition is built, rather
        // than by the database when the table is created.
        if (!t.column(k.trimmed()))
            throw Error(QStringLiteral("Chave %1 fora das colunas de %2").arg(k.trimmed(), name));
    }
    t.indexes = std::move(indexes);
    return t;
}

// The pointer leads into this table's own vector and holds until its columns change or the table
// goes. Null when no column has the name, whatever the case.
const ColumnDef *TableDef::column(const QString &n) const
{
    for (const ColumnDef &c : columns)
        if (c.name.compare(n, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

const std::vector<TableDef> &fullTables()
{
    static const std::vector<TableDef> tables = [] {
        std::vector<TableDef> all;
        // The order of the parts carries through to baseTables, where it decides which table a
        // search by name alone finds first.
        for (auto part : {generalTables, standardTables, companyTables, accountingTables}) {
            std::vector<TableDef> some = part();
            all.insert(all.end(), some.begin(), some.end());
        }
        return all;
    }();
    return tables;
}

const TableDef *findFullTable(const QString &name, DbKind db)
{
    for (const TableDef &t : fullTables())
        if (t.db == db && t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// A column that a later version brings belongs in the full definition and in a version step; it is
// the step that keeps it out of this list.
const std::vector<TableDef> &baseTables()
{
    static const std::vector<TableDef> tables = [] {
        // What the version steps add: those columns and tables are not there at "01.000".
        QSet<QString> addedColumns;
        QSet<QString> createdTables;
        // Upper case makes the match ignore case, as the look-ups do. The database number keeps
        // tables of the same name apart: company table IRSMAS gives "2.IRSMAS.", the standard one
        // "1.IRSMAS.".
        const auto key = [](DbKind db, const QString &table, const QString &column = QString()) {
            return QStringLiteral("%1.%2.%3").arg(int(db)).arg(table.toUpper(), column.toUpper());
        };
        for (Cascade c : {Cascade::Standard, Cascade::Company}) {
            for (const VersionStep &step : versionSteps(c)) {
                for (const StepStatement &s : step.statements) {
                    // The database depends on the cascade and the statement's target together, so
                    // it is worked out for each statement.
                    const DbKind db = targetKind(c, s.target);
                    for (const StepOp &op : s.ops) {
                        switch (op.kind) {
                        case StepOp::Kind::AddColumn:
                        case StepOp::Kind::AddColumnIfMissing:
                            addedColumns.insert(key(db, op.table, op.column.name));
                            break;
                        case StepOp::Kind::CreateTableIfMissing:
                            // A step may create a table that the base already has; the flag keeps
                            // such a table in this list.
                            if (!op.inBaseTables)
                                createdTables.insert(key(db, op.created.name));
                            break;
                        default:
                            break;
                        }
                    }
                }
            }
        }
        std::vector<TableDef> base;
        for (const TableDef &t : fullTables()) {
            if (createdTables.contains(key(t.db, t.name)))
                continue;
            // Key and indexes are copied whole and only the columns are filtered, so neither may
            // name a column that a step adds: its CREATE statement would refer to a column not
            // there yet.
            TableDef b = t;
            b.columns.clear();
            for (const ColumnDef &c : t.columns)
                if (!addedColumns.contains(key(t.db, t.name, c.name)))
                    b.columns.push_back(c);
            base.push_back(b);
        }
        return base;
    }();
    return tables;
}

const TableDef *findBaseTable(const QString &name)
{
    for (const TableDef &t : baseTables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

const TableDef *findBaseTable(const QString &name, DbKind db)
{
    for (const TableDef &t : baseTables())
        if (t.db == db && t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// With key CODIGO, "CODIGO smallint, LEITURA bit default 0" gives CODIGO with NOT NULL, LEITURA
// with DEFAULT 0, then PRIMARY KEY (CODIGO); the dialect supplies the type names.
QString createTableSql(const TableDef &t, const SqlDialect &dialect, const QString &qualifier)
{
    QStringList parts;
    bool hasIdentity = false;
    for (const ColumnDef &c : t.columns) {
        QString col;
        if (c.identity) {
            col = dialect.identityColumn(c.name, c.type);
            hasIdentity = true;
        } else {
            col = c.name + QLatin1Char(' ') + dialect.columnType(c.type);
            if (c.notNull || t.key.contains(c.name, Qt::CaseInsensitive))
                col += QStringLiteral(" NOT NULL");
        }
        if (!c.defaultValue.isEmpty())
            col += QStringLiteral(" DEFAULT ") + c.defaultValue;
        parts << col;
    }
    if (!t.key.isEmpty()) {
        // The numbered column is already the row's key, and a table can have one primary key.
        if (hasIdentity)
            throw Error(QStringLiteral("A tabela %1 tem uma coluna numerada e outra chave").arg(t.name));
        parts << QStringLiteral("PRIMARY KEY (%1)").arg(t.key.join(QStringLiteral(", ")));
    }
    const QString name = qualifier.isEmpty() ? t.name : qualifier + QLatin1Char('.') + t.name;
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(name, parts.join(QStringLiteral(", ")));
}

QStringList createIndexSql(const TableDef &t)
{
    QStringList out;
    for (const IndexDef &i : t.indexes)
        out << QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                   .arg(i.unique ? QStringLiteral("UNIQUE ") : QString(), i.name, t.name,
                        i.columns.join(QStringLiteral(", ")));
    return out;
}

// The table comes first because its indexes refer to it. No transaction is opened here; a caller
// that wants all or nothing opens its own.
void createTable(Database &db, const TableDef &t)
{
    db.exec(createTableSql(t, db.dialect()));
    for (const QString &s : createIndexSql(t))
        db.exec(s);
}

// The statements have no IF NOT EXISTS, so a table already there makes the run fail at that point.
void createBaseTables(Database &db, DbKind kind)
{
    for (const TableDef &t : baseTables()) {
        if (t.db == kind)
            createTable(db, t);
    }
}

} // namespace zz
