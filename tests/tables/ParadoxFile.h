/*
 * Builds a Paradox table on disk from a column list and rows of variants. writeParadox turns the
 * columns into pxlib field descriptions, creates the file, then packs each row into one fixed-size
 * record buffer and appends it. The header and the offsets in that buffer are both worked out from
 * the same column list, so the two places that size a column must stay in step.
 */
#pragma once

// Writes small Paradox tables for the tests with pxlib.

#include <QString>
#include <QVariant>

#include <vector>

extern "C" {
#include <paradox.h>
}

namespace tablestest {

struct PxColumn
{
    // Not owned: the text must live until writeParadox has copied it with PX_strdup.
    const char *name;
    char type;  // pxfShort, pxfLong, pxfNumber, pxfAlpha, pxfLogical, pxfBCD
    int length; // a BCD column's: its decimals (it takes 17 bytes)
};

// The columns of the official file: CODIGO, DETAIL, DESIGNACAO, VALOR1, VALOR2, PERC1..PERC6.
inline std::vector<PxColumn> irsColumns(char codeType = pxfShort)
{
    std::vector<PxColumn> c{{"CODIGO", codeType, codeType == pxfShort ? 2 : 4},
                            {"DETAIL", pxfShort, 2},
                            {"DESIGNACAO", pxfAlpha, 40},
                            {"VALOR1", pxfNumber, 8},
                            {"VALOR2", pxfNumber, 8}};
    // String literals last for the whole program, so the name pointers in the returned vector stay
    // valid.
    static const char *const perc[] = {"PERC1", "PERC2", "PERC3", "PERC4", "PERC5", "PERC6"};
    for (const char *p : perc)
        c.push_back({p, pxfNumber, 8});
    return c;
}

// Rows hold one value per column (null: an empty field). Returns false when pxlib fails.
inline bool writeParadox(const QString &path, const std::vector<PxColumn> &columns,
                         const std::vector<QVariantList> &rows)
{
    pxdoc_t *px = PX_new();
    if (!px)
        return false;
    const int n = static_cast<int>(columns.size());
    auto *fields = static_cast<pxfield_t *>(px->malloc(px, sizeof(pxfield_t) * static_cast<size_t>(n), "test fields"));
    int recordSize = 0;
    for (int i = 0; i < n; ++i) {
        fields[i].px_fname = PX_strdup(px, columns[static_cast<size_t>(i)].name);
        fields[i].px_ftype = columns[static_cast<size_t>(i)].type;
        const bool bcd = columns[static_cast<size_t>(i)].type == pxfBCD;
        // A BCD column of length 2 becomes 17 bytes with 2 decimals; a pxfAlpha of 40 keeps 40
        // bytes and 0 decimals.
        fields[i].px_flen = bcd ? 17 : columns[static_cast<size_t>(i)].length;
        fields[i].px_fdc = bcd ? columns[static_cast<size_t>(i)].length : 0;
        // With the default irsColumns this adds up to 2 + 2 + 40 + 8 + 8 + 6 * 8 = 108 bytes.
        recordSize += fields[i].px_flen;
    }
    const QByteArray file = path.toLocal8Bit();
    if (PX_create_file(px, fields, n, file.constData(), pxfFileTypNonIndexDB) < 0) {
        PX_delete(px);
        return false;
    }
    PX_set_parameter(px, "tablename", "IRS");
    PX_set_targetencoding(px, "UTF-8");
    PX_set_inputencoding(px, "UTF-8");
    std::vector<char> data(static_cast<size_t>(recordSize));
    std::vector<int> width; // each column's bytes in a record
    for (const PxColumn &c : columns)
        width.push_back(c.type == pxfBCD ? 17 : c.length);
    bool ok = true;
    for (const QVariantList &row : rows) {
        // The buffer is reused, so without this a null field would show the bytes of the row
        // before.
        std::fill(data.begin(), data.end(), 0);
        char *p = data.data();
        for (int i = 0; i < n; ++i) {
            // Past the end of a short row this gives an invalid variant, which counts as null, so
            // the missing columns stay empty.
            const QVariant v = row.value(i);
            const PxColumn &c = columns[static_cast<size_t>(i)];
            if (!v.isNull()) {
                switch (c.type) {
                case pxfShort:
                    PX_put_data_short(px, p, c.length, static_cast<short>(v.toInt()));
                    break;
                case pxfLong:
                    PX_put_data_long(px, p, c.length, v.toInt());
                    break;
                case pxfNumber:
                    PX_put_data_double(px, p, c.length, v.toDouble());
                    break;
                case pxfAlpha: {
                    QByteArray text = v.toString().toUtf8();
                    PX_put_data_alpha(px, p, c.length, text.data());
                    break;
                }
                case pxfLogical:
                    PX_put_data_byte(px, p, c.length, v.toBool() ? 1 : 0);
                    break;
                case pxfBCD: {
                    QByteArray text = v.toString().toLatin1();
                    // Here length passes the decimals, not the bytes the field takes.
                    PX_put_data_bcd(px, p, c.length, text.data());
                    break;
                }
                default:
                    break;
                }
            }
            // Nulls are stepped over too: with the short key, DESIGNACAO starts at byte 4 and
            // VALOR1 at 44.
            p += width[static_cast<size_t>(i)];
        }
        // A failed record turns the result false, but the rows after it are still tried.
        if (PX_put_record(px, data.data()) < 0)
            ok = false;
    }
    PX_close(px);
    PX_delete(px);
    return ok;
}

} // namespace tablestest
