#pragma once

#include "data/Database.h"

#include <QFlags>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace zz {

class Dataset;
class KeptRows;

// What a cached row is waiting for.
enum class UpdateStatus : quint8 { Unmodified, Modified, Inserted, Deleted };
// Which statement writes a row.
enum class UpdateKind { Modify, Insert, Delete };
// The answer of an update-error handler for a refused row.
enum class UpdateAction {
    Fail,  // the error rises to the caller; nothing is written
    Abort, // the apply stops; nothing is written; UpdateAborted rises (the user has seen the error)
    Skip,  // the row stays pending in the cache; the apply goes on
    Retry, // the row's statement runs again
};

// UpdateRecordsToShow: which cached rows navigation and grids see.
enum class RecordType { Modified = 0x1, Inserted = 0x2, Deleted = 0x4, Unmodified = 0x8 };
Q_DECLARE_FLAGS(RecordTypes, RecordType)
Q_DECLARE_OPERATORS_FOR_FLAGS(RecordTypes)

enum class LocateOption { CaseInsensitive = 0x1, PartialKey = 0x2 };
Q_DECLARE_FLAGS(LocateOptions, LocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(LocateOptions)

enum class FieldKind { Data, Calculated, Lookup };
enum class FieldType { Unknown, String, Integer, Float, DateTime, Blob };

// The values of one row as a calculated field sees them.
class RowRef
{
public:
    RowRef(const Dataset *ds, const QVariant *values) : m_ds(ds), m_values(values) {}
    QVariant value(const QString &field) const;
    QVariant value(int field) const;

private:
    const Dataset *m_ds;
    const QVariant *m_values;
};

using CalcFunction = std::function<QVariant(const RowRef &row)>;

struct Field
{
    QString name; // upper case; found case-insensitively
    FieldKind kind = FieldKind::Data;
    FieldType type = FieldType::Unknown;
    QString displayLabel; // column title in grids
    int dataIndex = -1;   // data fields: position in the stored row

    CalcFunction calc; // calculated fields

    // Look-up fields: the row of `lookup` whose lookupKeyFields equal this row's
    // keyFields gives resultField.
    QStringList keyFields;
    QPointer<Dataset> lookup;
    QStringList lookupKeyFields;
    QString resultField;
    mutable QHash<QString, int> lookupIndex; // key text -> row of `lookup`
    mutable quint64 lookupGeneration = ~0ULL;

    bool isData() const { return kind == FieldKind::Data; }
};

// A refused row's error as the handler sees it.
using UpdateErrorHandler = std::function<UpdateAction(Dataset &dataset, const DbError &error, UpdateKind kind)>;

// The apply stopped on the user's answer; the error shown to the user is kept.
class UpdateAborted : public DbError
{
public:
    explicit UpdateAborted(const DbError &e) : DbError(e) {}
};

struct ApplyResult
{
    int written = 0; // rows written and committed
    int skipped = 0; // rows left pending by a Skip answer
};

// A SELECT with named parameters (":WAno") read into memory, with a current row and
// a cache of edits that keeps each row's old values until the updates are applied.
//
//   Dataset ds;  ds.setDatabase(&db);
//   ds.setSql("SELECT * FROM CCUSTO WHERE ANO = :WAno ORDER BY ANO, CODIGO");
//   ds.setTable("CCUSTO", {"ANO", "CODIGO"});    // statements built from the key
//   ds.setParam("WAno", "2024");  ds.open();
//   if (ds.locate("ANO;CODIGO", {"2024", 7})) { ds.edit(); ds.setValue("DESCRICAO", x); ds.post(); }
//   ds.applyUpdates();
//
// Field names are case-insensitive; data fields keep the query's order, then the
// calculated and look-up fields in the order they were added. Dates come back as
// QDateTime on both backends.
class Dataset : public QObject
{
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    explicit Dataset(const QString &name = QString(), QObject *parent = nullptr);
    ~Dataset() override;

    QString name() const { return objectName(); }

    // ---- set-up (while closed) ----
    void setDatabase(Database *db);
    Database *database() const { return m_db; }
    void setSql(const QString &select);
    const QString &sql() const { return m_sql; }
    // Parameter names as the statement spells them, in first-use order.
    QStringList paramNames() const;
    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const;

    // The table the rows are written to (ALIAS.TABLE allowed) and its key: without
    // statements of the caller's own, modify/insert/delete are built from these,
    // naming every data field that is a column of the table and keyed by OLD_<key>.
    void setTable(const QString &table, const QStringList &updateKey = {});
    const QString &table() const { return m_table; }
    const QStringList &updateKey() const { return m_updateKey; }
    // A statement of the caller's own: ":COL" is the row's new value, ":OLD_COL" its
    // value as read (or null for an inserted row), ":NEW_COL" the new value again.
    void setUpdateSql(UpdateKind kind, const QString &statement);
    // The statement that runs for one kind (the caller's or the built one); empty when none.
    QString updateSql(UpdateKind kind) const;

    void setUpdateErrorHandler(UpdateErrorHandler handler) { m_errorHandler = std::move(handler); }
    // Names a row in words, with its article ("O turno %1", `field` CODIGO as read), where a write
    // finds it gone (RowGone, data/StoredRow.h) or leaves it out; without it the table is named.
    void setRowName(const QString &pattern, const QString &field)
    {
        m_rowNamePattern = pattern;
        m_rowNameField = field;
    }
    bool hasUpdateErrorHandler() const { return static_cast<bool>(m_errorHandler); }

    // A column whose type the driver cannot tell (a computed date on SQLite).
    void setFieldType(const QString &field, FieldType type);
    void addCalculatedField(const QString &name, FieldType type, CalcFunction calc);
    void addLookupField(const QString &name, const QString &keyFields, Dataset &lookup, const QString &lookupKeyFields,
                        const QString &resultField);
    void setDisplayLabel(const QString &field, const QString &label);

    // Master/detail: every parameter named like a field of the master takes that
    // field's value on the master's current row, and the detail re-opens each time
    // the master's current row changes. While the detail holds changes not yet
    // applied the master refuses to move (they would be lost).
    void setMaster(Dataset *master);
    Dataset *master() const { return m_master; }

    // ---- open and close ----
    void open();  // re-opens when open: changes not applied are dropped
    void close(); // drops changes not applied
    void refresh() { open(); }
    bool isOpen() const { return m_state != State::Inactive; }
    // Opens only when the table exists in the database (a table that a later version
    // of the schema brings); returns whether it opened.
    bool openIfTableExists();
    bool tableExists() const;

    // ---- fields ----
    int fieldCount() const { return static_cast<int>(m_fields.size()); }
    const Field &field(int i) const { return m_fields.at(static_cast<size_t>(i)); }
    int fieldIndex(const QString &name) const;           // -1 when absent
    const Field &fieldByName(const QString &name) const; // throws zz::Error when absent
    QStringList fieldNames() const;

    // ---- rows and navigation (over the rows UpdateRecordsToShow lets through) ----
    int recordCount() const { return static_cast<int>(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    int recNo() const { return m_cur; } // 0-based; -1 with no rows
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool moveTo(int row);
    // fields as "UTIL;APLICACAO"; values in the same order.
    bool locate(const QString &fields, const QVariantList &values, LocateOptions options = {});
    bool locate(const QString &field, const QVariant &value, LocateOptions options = {})
    {
        return locate(field, QVariantList{value}, options);
    }

    // ---- values of the current row (the row being applied, inside an update-error handler) ----
    QVariant value(const QString &field) const;
    QVariant value(int field) const;
    QVariant oldValue(const QString &field) const;
    QVariant oldValue(int field) const;
    void setValue(const QString &field, const QVariant &value);
    void setValue(int field, const QVariant &value);
    // Any row, for grids.
    QVariant value(int row, int field) const;
    // A row's value as read (null for an inserted row).
    QVariant oldValue(int row, int field) const;
    QString text(int row, int field) const;
    // The value as people read it: dates "05/03/2024" (with the time when not midnight),
    // decimals with a comma, null as an empty text.
    static QString textOf(const QVariant &value, FieldType type);

    // ---- editing into the cache ----
    State state() const { return m_state; }
    void edit();   // on an empty dataset: insert()
    void insert(); // a new row before the current one
    void append(); // a new row at the end
    void post();
    void cancel();
    void remove(); // deletes the current row (the cache keeps it until applied)
    bool modified() const { return m_modified; }

    UpdateStatus updateStatus() const;
    UpdateStatus updateStatus(int row) const;
    bool updatesPending() const;
    void setUpdateRecordsToShow(RecordTypes types);
    RecordTypes updateRecordsToShow() const { return m_show; }

    // Writes every pending row in one transaction (deletions, then changes, then
    // insertions, each in row order, so a key freed by a deletion can be used again).
    // A refused row goes to the update-error handler, asked with the transaction rolled back
    // (no lock held while the clerk reads it); retry and skip write every row again in a new
    // one, with or without it. Without a handler, or on Fail, the
    // error rises with nothing written and every change still pending. Abort throws
    // UpdateAborted, likewise with nothing written. On success the written rows become
    // unmodified (old values = new), skipped rows stay pending.
    ApplyResult applyUpdates();
    // The same, with alsoInTransaction run in the transaction once every row is written,
    // before the commit: what it writes commits with the rows, and when it throws nothing
    // is written. It does not run when a row was skipped (the apply then fails), nor when
    // nothing is pending.
    ApplyResult applyUpdates(const std::function<void()> &alsoInTransaction);
    // Drops every pending change: old values come back, inserted rows go, deleted rows return.
    void cancelUpdates();
    // Drops the pending change of the current row.
    void revertRecord();

private:
    // "estabelecimento 1, código 3": the row's values of a key's columns, in words.
    QString recordKeyText(const QVariant *values, const QStringList &columns) const;

public:
signals:
    void aboutToReset();
    void reset();
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void currentChanged();
    void stateChanged();

private:
    void startInsert(int pos, qint64 order);
    struct Row
    {
        // Made from the rows as read (kept) the first time the row is used; set for every
        // row edited, inserted or deleted.
        mutable std::unique_ptr<QVariant[]> values;
        std::unique_ptr<QVariant[]> old; // as read; only for a modified or deleted row
        qint64 order = 0;                // place among all rows, shown or not
        int kept = -1;                   // its row among the rows as read
        UpdateStatus status = UpdateStatus::Unmodified;
    };
    using RowPtr = std::unique_ptr<Row>;
    friend class RowRef;

    struct ParsedSql
    {
        QString text;      // with '?' in place of each name
        QStringList names; // upper case, one per '?'
    };
    static ParsedSql parseNamed(const QString &sql);

    void requireClosed(const char *what) const;
    void requireOpen() const;
    void requireBrowse();
    void checkBrowseMode();     // posts or cancels an edit in progress
    void beforeCurrentChange(); // refuses when a detail holds unapplied changes
    void setCurrent(int row, bool bof, bool eof);
    void notifyDetails();
    void reopenFromMaster();
    void closeRows();
    // The data fields of a result's columns (their names and types), then the extra fields.
    void buildFields(int count, const std::function<QString(int)> &columnName,
                     const std::function<FieldType(int)> &type);
    int requireField(const QString &name) const;
    QVariant *rowValues(const Row &r) const;
    // The row in words by setRowName, its key as read.
    QString rowName(const Row &row) const;
    // One field of a row, without making the row's other values.
    QVariant cellValue(const Row &r, int field) const;
    QVariant keptValue(int row, int dataIndex) const;
    // A value as read, a date column's as a local date-time.
    QVariant dateOrValue(int dataIndex, QVariant v) const;
    const Row *currentRow() const;
    Row *currentRow();
    QVariant valueOf(const QVariant *values, int field) const;
    QVariant lookupValue(const Field &f, const QVariant *values) const;
    bool shows(UpdateStatus s) const;
    void placeAfterStatusChange(int row);
    void renumber();
    std::vector<Row *> pendingRows(UpdateKind kind) const;
    void commitRows(const std::vector<Row *> &written);
    int indexOf(const Row *r) const;
    void buildUpdateSql();
    quint64 generation() const { return m_generation; }

    Database *m_db = nullptr;
    QString m_sql;
    ParsedSql m_parsed;
    QVariantMap m_params; // upper-case names

    QString m_table;
    QStringList m_updateKey;
    QString m_customUpdate[3];
    QString m_builtUpdate[3];
    bool m_builtDone = false;
    UpdateErrorHandler m_errorHandler;
    QString m_rowNamePattern;
    QString m_rowNameField;

    QHash<QString, FieldType> m_typeOverrides;
    QHash<QString, QString> m_labels;
    std::vector<Field> m_extraFields; // calculated and look-up, in order added
    std::vector<Field> m_fields;
    QHash<QString, int> m_fieldIndex;
    int m_dataCount = 0;

    std::unique_ptr<KeptRows> m_kept;         // the rows as read, for rows not yet made
    std::vector<bool> m_dateColumn;           // by data index
    mutable QHash<QString, QVariant> m_dates; // stored date text -> its local date-time
    std::vector<RowPtr> m_rows;               // shown, in order
    std::vector<RowPtr> m_hidden;             // kept in the cache but not shown
    int m_cur = -1;
    bool m_bof = true;
    bool m_eof = true;
    State m_state = State::Inactive;
    std::unique_ptr<QVariant[]> m_buffer; // edit in progress
    bool m_modified = false;
    RecordTypes m_show = RecordType::Modified | RecordType::Inserted | RecordType::Unmodified;
    Row *m_applyRow = nullptr; // the row an update-error handler is asked about
    bool m_applying = false;
    quint64 m_generation = 0;

    Dataset *m_master = nullptr;
    std::vector<Dataset *> m_details;
};

} // namespace zz
