#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QSaveFile;

// The one writer of the official fixed-width text files: records built field by field in
// layout order, Windows-1252, CR LF, written beside the target and put in its place only
// when every record is written. A value that does not fit its field is refused with a
// zz::Error naming the record, its row and the field: a field is never cut.
namespace zz {

// One record of a fixed-width file. type names the record ("R2") and row the data it
// comes from ("Estabel. 3, Func. 12, Caixa 5") in the error messages.
class FixedRecord
{
public:
    FixedRecord(const QString &type, int length, const QString &row = QString());
    // The row's name made only when a field is refused (files of many thousand records).
    FixedRecord(const QString &type, int length, std::function<QString()> row);

    // Literal text of the layout (a record type, a fixed code).
    FixedRecord &constant(const QString &text);
    FixedRecord &blanks(int width);
    // Blanks up to the record's length.
    FixedRecord &blanksToEnd();

    // Text left-aligned, filled with blanks on the right; longer than the width: refused.
    FixedRecord &text(const char *field, const QString &value, int width);
    // Text that must fill its width exactly (a stored code of nominal width).
    FixedRecord &verbatim(const char *field, const QString &value, int width);
    // Digits right-aligned, filled with '0' on the left; anything but digits: refused.
    FixedRecord &digits(const char *field, const QString &value, int width);
    // A whole number zero-filled on the left; negative or too long: refused.
    FixedRecord &number(const char *field, qint64 value, int width);
    // A double that must be whole (a count kept as float); fractional: refused.
    FixedRecord &number(const char *field, double value, int width);
    // An amount in units of 10^-decimals (cents: 2, tenths: 1), rounded by Money::toUnits
    // and zero-filled; negative: refused.
    FixedRecord &units(const char *field, double value, int decimals, int width);
    FixedRecord &cents(const char *field, double value, int width) { return units(field, value, 2, width); }
    FixedRecord &tenths(const char *field, double value, int width) { return units(field, value, 1, width); }
    // A signed whole number: the sign ('+' for zero and above) then zeros and the digits;
    // digits that fill the width alone are written without a sign (a negative one is refused).
    FixedRecord &signedNumber(const char *field, qint64 value, int width);
    // One sign character: positive for zero and above, negative below.
    FixedRecord &sign(const char *field, bool negative, char positive = '0', char negativeChar = '-');
    // Dates as "YYYYMM" or "YYYYMMDD"; an invalid date is refused.
    FixedRecord &yearMonth(const char *field, const QDate &date);
    FixedRecord &yearMonthDay(const char *field, const QDate &date);

    // The record's bytes; refused unless the fields fill the declared length exactly.
    QByteArray bytes() const;
    int size() const { return static_cast<int>(m_pos); }
    const QString &type() const { return m_type; }

private:
    [[noreturn]] void refuse(const char *field, const QString &reason) const;
    void append(const char *field, QStringView value, qsizetype leftFill = 0, qsizetype rightFill = 0, char fill = ' ');
    void appendDate(const char *field, const QDate &date, bool withDay);

    QString m_type;
    QString m_row;
    std::function<QString()> m_rowOf;
    int m_length;
    QByteArray m_bytes; // the record's length, filled up to m_pos
    qsizetype m_pos = 0;
};

// The file being written: a temporary file beside the target, renamed over it by commit().
// Destroyed without commit() it leaves the target as it was and no temporary file.
class FixedWidthFile
{
public:
    // Refuses an empty path and a folder where the file cannot be created.
    explicit FixedWidthFile(const QString &path);
    ~FixedWidthFile();
    FixedWidthFile(const FixedWidthFile &) = delete;
    FixedWidthFile &operator=(const FixedWidthFile &) = delete;

    // Writes the record and CR LF.
    void write(const FixedRecord &record);
    // Writes what is gathered and puts it on disk, so that commit has only the rename left;
    // throws zz::Error when that fails.
    void sync();
    // Puts the file in place of the target; throws zz::Error when that fails.
    void commit();
    int records() const { return m_records; }

private:
    void flush();
    static constexpr qsizetype kFlushAt = 64 * 1024;
    QString m_path;
    std::unique_ptr<QSaveFile> m_file;
    QByteArray m_buffer;
    int m_records = 0;
};

// A written file's lines decoded for the screen, without their line ends.
QStringList readFixedWidthFile(const QString &path);

} // namespace zz
