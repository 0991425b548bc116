/*
 * Decides, without needing a window, whether a key or a changed row of a reference table may be
 * written. A key is either proposed from the codes already present or typed and judged by
 * checkKey, and findCode finds the row that already holds a code. Before a write,
 * firstRowWithProblem picks the changed rows and passes each to checkRow, which applies the
 * member's own checks. Nothing here changes a dataset: results come back as values, and showing
 * their messages is left to the caller.
 */
#include "tables/ui/RefTableRules.h"

#include "data/DataModules.h"
#include "data/Dataset.h"
#include "data/UnitDtTabelas.h"
#include "platform/NumberText.h"

#include <algorithm>

namespace zz::tables {

namespace {
const QString kCodigo = QStringLiteral("CODIGO");
} // namespace

// Codes 3, 7 and a null give 8; if `reserved` answers 8 with a message, 9 is tried next. As the
// highest starts at 0, a table holding only negative codes also gets 1.
qint64 proposeKey(const Dataset &ds, const std::function<QString(qint64 code)> &reserved)
{
    const int f = ds.fieldIndex(kCodigo);
    qint64 highest = 0;
    for (int r = 0; r < ds.recordCount(); ++r) {
        const QVariant v = ds.value(r, f);
        if (!v.isNull())
            highest = std::max(highest, v.toLongLong());
    }
    qint64 key = highest + 1;
    while (reserved && !reserved(key).isEmpty())
        ++key;
    return key;
}

KeyCheck checkKey(const RefTableMember &member, const QString &text)
{
    KeyCheck c;
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        c.result = KeyCheck::Empty;
        return c;
    }
    if (!member.numericKey()) {
        // The postal code itself; the field holds at most keyLength characters.
        c.code = text;
        // A keyLength of 0 or less sets no limit. The length counts the text as typed, spaces
        // included, because that untrimmed text is also the code.
        if (member.keyLength > 0 && text.size() > member.keyLength) {
            c.result = KeyCheck::OutOfRange;
            c.message = kMsgCodigoInvalido;
        }
        return c;
    }
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (!ok) {
        c.result = KeyCheck::NotNumber;
        c.message = NumberText::notAWholeNumber(text);
        return c;
    }
    c.code = n;
    // The wider of the two limits is tested first, so the next branch sees only numbers between
    // them: with maxCode 32767 and typedMaxCode 99999, 100000 stops here and 40000 goes on to the
    // message that names the real range. c.code is already set, so the caller still gets the
    // refused number.
    if (n < 1 || n > std::max(member.maxCode, member.typedMaxCode)) {
        c.result = KeyCheck::OutOfRange;
        c.message = member.keyMessage.isEmpty() ? kMsgCodigoInvalido : member.keyMessage;
    } else if (n > member.maxCode) {
        // Within the window's check but beyond what the column holds: the real range.
        c.result = KeyCheck::OutOfRange;
        c.message = NumberText::outOfRange(text.trimmed(), 1, member.maxCode);
    } else if (member.reservedKey) {
        c.message = member.reservedKey(n);
        if (!c.message.isEmpty())
            c.result = KeyCheck::OutOfRange;
    }
    return c;
}

int findCode(const Dataset &ds, const QVariant &code, int skipRow)
{
    const int f = ds.fieldIndex(kCodigo);
    if (f < 0 || code.isNull())
        return -1;
    // Number columns compare as whole numbers, so a code given as the text "007" finds 7; other
    // columns need the same text.
    const bool numeric = ds.field(f).type == FieldType::Integer || ds.field(f).type == FieldType::Float;
    for (int r = 0; r < ds.recordCount(); ++r) {
        if (r == skipRow)
            continue;
        const QVariant v = ds.value(r, f);
        // A null would otherwise convert to 0 and match a code of 0.
        if (v.isNull())
            continue;
        if (numeric ? v.toLongLong() == code.toLongLong() : v.toString() == code.toString())
            return r;
    }
    return -1;
}

RowProblem checkRow(const RefTableMember &member, const Dataset &ds, int row)
{
    if (member.designationRequired
        && ds.value(row, ds.fieldIndex(member.designationField)).toString().trimmed().isEmpty()) {
        if (member.designationBeepOnly)
            return {member.designationField, QString()};
        return {member.designationField,
                member.designationMessage.isEmpty() ? kMsgDesignacaoInvalida : member.designationMessage};
    }
    for (const ExtraColumn &e : member.extras) {
        if (!e.rowCheck)
            continue;
        const int f = ds.fieldIndex(e.field);
        // A column missing from the dataset reaches this check as a null value; the changeCheck
        // loop below skips it instead.
        const QString message = e.rowCheck(f >= 0 ? ds.value(row, f) : QVariant());
        if (!message.isEmpty())
            return {e.field, message};
    }
    for (const ExtraColumn &e : member.extras) {
        const int f = ds.fieldIndex(e.field);
        if (!e.changeCheck || f < 0)
            continue;
        const QVariant v = ds.value(row, f);
        // An existing row's unchanged value is not checked again, so an old value that would be
        // refused today does not block other edits of the row.
        if (ds.updateStatus(row) != UpdateStatus::Inserted && v == ds.oldValue(row, f))
            continue;
        const QString message = e.changeCheck(v);
        if (!message.isEmpty())
            return {e.field, message};
    }
    if (member.rowCheck) {
        const RowProblem p = member.rowCheck(ds, row);
        if (!p.isNull())
            return p;
    }
    return {};
}

int firstRowWithProblem(const RefTableMember &member, const Dataset &ds, RowProblem *problem)
{
    const bool editing = ds.state() == Dataset::State::Edit || ds.state() == Dataset::State::Insert;
    for (int r = 0; r < ds.recordCount(); ++r) {
        const UpdateStatus s = ds.updateStatus(r);
        // The current row counts as soon as it is modified, even if its update status does not
        // show the change yet.
        const bool beingEdited = editing && r == ds.recNo() && ds.modified();
        if (!beingEdited && s != UpdateStatus::Inserted && s != UpdateStatus::Modified)
            continue;
        // A new row left untouched is dropped, not written.
        if (editing && r == ds.recNo() && !ds.modified() && s == UpdateStatus::Inserted)
            continue;
        const RowProblem p = checkRow(member, ds, r);
        if (!p.isNull()) {
            if (problem)
                *problem = p;
            return r;
        }
    }
    return -1;
}

QString postalCodeRefusal(const QVariant &code)
{
    if (code.toString().isEmpty())
        return QString();
    // While CODPOSTAL is closed there is nothing to compare with, so the code is accepted.
    const Dataset &cp = DTTABELAS().CODPOSTAL;
    if (!cp.isOpen() || findCode(cp, code.toString()) >= 0)
        return QString();
    return kMsgCodPostalInexistente;
}

QString activityWords(const QVariant &code)
{
    const QString c = code.toString();
    if (c == QLatin1String("S"))
        return QStringLiteral("Sim");
    if (c == QLatin1String("N"))
        return QStringLiteral("Não");
    if (c == QLatin1String("D"))
        return QStringLiteral("Demitido");
    return QString();
}

} // namespace zz::tables
