/*
 * Reads a whole Paradox table into memory, letting pxlib at the file only after its structure has
 * passed a check made with plain Qt reads. read() starts a bounded child process in which
 * readHere() calls check(), decodes the records through pxlib and hands the table back as bytes,
 * which read() unpacks in the order they were packed. check() answers with a reason text, and the
 * two readers turn such a reason into a thrown Error through refuse(). pxlib's own messages gather
 * in m_messages, which serves both the error text and the caller of a table that was read.
 */
#include "platform/paradox/ParadoxTable.h"

#include "platform/BoundedRun.h"
#include "platform/Error.h"
#include "platform/HeldFiles.h"
#include "platform/ReadLimits.h"

#include <QDataStream>
#include <QDate>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <vector>

extern "C" {
#include <paradox.h>
// pxlib's own block decryption, exported by the library though not in its header: the
// check below must see each data block as the reader will.
void px_decrypt_db_block(unsigned char *src, unsigned char *dest, unsigned long encryption, unsigned long blocksize,
                         unsigned long blockno);
}

namespace zz {

namespace {

// pxlib's messages, kept for the error we raise.
void collect(pxdoc_t *, int, const char *msg, void *data)
{
    // data is the pointer given to PX_new3() in readHere(), the table's m_messages. The text is
    // copied into a QString, so it need not outlive this call.
    if (data && msg)
        static_cast<QStringList *>(data)->append(QString::fromLocal8Bit(msg).trimmed());
}

// Owns the pxlib document, so that a refuse() thrown anywhere in readHere() still frees it.
// PX_close() runs only when the file was opened, and before PX_delete(), which ends the document
// itself.
struct Doc
{
    pxdoc_t *px = nullptr;
    bool opened = false;
    ~Doc()
    {
        if (px) {
            if (opened)
                PX_close(px);
            PX_delete(px);
        }
    }
};

// Leaves by throwing, so callers need no return after it. The library's messages, when there are
// any, follow the reason in brackets, joined by semicolons.
[[noreturn]] void refuse(const QString &path, const QString &why, const QStringList &messages)
{
    QString text = QStringLiteral("O ficheiro %1 não pode ser lido: %2").arg(path, why);
    if (!messages.isEmpty())
        text += QStringLiteral(" (%1)").arg(messages.join(QStringLiteral("; ")));
    throw Error(text);
}

// Decodes one field, whose bytes start at data, by its declared type. pxlib's getters answer below
// zero for a failure, zero for an empty field and above zero for a value. A failure sets *bad,
// while a null QVariant alone means an empty field. The alpha case does not clear *bad on success,
// so the caller must pass it in as false.
QVariant fieldValue(pxdoc_t *px, const pxfield_t &f, char *data, bool *bad)
{
    switch (f.px_ftype) {
    case pxfAlpha: {
        char *text = nullptr;
        const int r = PX_get_data_alpha(px, data, f.px_flen, &text);
        if (r < 0) {
            *bad = true;
            return {};
        }
        if (r == 0 || !text)
            return {};
        // UTF-8 because readHere() sets that as the document's target encoding; the two must
        // change together.
        const QString s = QString::fromUtf8(text);
        // pxlib allocated the text, so it goes back through the document's own free function, once
        // the QString has its copy.
        px->free(px, text);
        return s;
    }
    case pxfShort: {
        short v = 0;
        const int r = PX_get_data_short(px, data, f.px_flen, &v);
        *bad = r < 0;
        return r > 0 ? QVariant(int(v)) : QVariant();
    }
    case pxfLong:
    case pxfAutoInc: {
        long v = 0;
        const int r = PX_get_data_long(px, data, f.px_flen, &v);
        *bad = r < 0;
        // The field is four bytes wide, which check() has made sure of, so the value fits an int
        // even where long is eight bytes.
        return r > 0 ? QVariant(int(v)) : QVariant();
    }
    case pxfDate: {
        long v = 0;
        // A stored 1 adds no days and gives 1 January of the year 1; a stored 366 adds 365 and
        // gives 1 January of the year 2.
        const int r = PX_get_data_long(px, data, f.px_flen, &v);
        *bad = r < 0;
        // Days counted from 1 January of the year 1 (that day is 1).
        return r > 0 ? QVariant(QDate(1, 1, 1).addDays(v - 1)) : QVariant();
    }
    case pxfNumber:
    case pxfCurrency: {
        double v = 0;
        const int r = PX_get_data_double(px, data, f.px_flen, &v);
        *bad = r < 0;
        return r > 0 ? QVariant(v) : QVariant();
    }
    case pxfLogical: {
        char v = 0;
        const int r = PX_get_data_byte(px, data, f.px_flen, &v);
        *bad = r < 0;
        return r > 0 ? QVariant(v != 0) : QVariant();
    }
    default:
        return {};
    }
}

// Reads two bytes with the low one first, whatever the host's byte order: 0x34 0x12 gives 0x1234.
// The casts to quint8 matter because char may be signed, and a byte from 0x80 up would spread its
// sign over the high bits. The caller must know that at + 1 is inside the array.
quint16 word(const QByteArray &b, qsizetype at)
{
    return static_cast<quint16>(static_cast<quint8>(b.at(at)) | (static_cast<quint8>(b.at(at + 1)) << 8));
}

qint32 longint(const QByteArray &b, qsizetype at)
{
    // The low word comes first. The high one is widened to an unsigned 32-bit number before the
    // shift, so a set top bit does not overflow a signed int.
    return static_cast<qint32>(word(b, at) | (quint32(word(b, at + 2)) << 16));
}

// The length a field of the type must have (alpha: at most), or 0 for a type not read.
int fieldLength(int type)
{
    // A type given a length here passes check(), so it needs a case in fieldValue() too; without
    // one its columns would read as null.
    switch (type) {
    case pxfAlpha:
        return 255;
    case pxfShort:
        return 2;
    case pxfLong:
    case pxfDate:
    case pxfAutoInc:
        return 4;
    case pxfNumber:
    case pxfCurrency:
        return 8;
    case pxfLogical:
        return 1;
    default:
        return 0;
    }
}

// A type the reader does not read, as Paradox names it.
QString typeName(int type)
{
    switch (type) {
    case pxfMemoBLOb:
        return QStringLiteral("memo");
    case pxfBLOb:
        return QStringLiteral("binário");
    case pxfFmtMemoBLOb:
        return QStringLiteral("memo formatado");
    case pxfOLE:
        return QStringLiteral("OLE");
    case pxfGraphic:
        return QStringLiteral("gráfico");
    case pxfTime:
        return QStringLiteral("hora");
    case pxfTimestamp:
        return QStringLiteral("data e hora");
    case pxfBCD:
        return QStringLiteral("BCD");
    case pxfBytes:
        return QStringLiteral("bytes");
    default:
        return QStringLiteral("desconhecido (%1)").arg(type);
    }
}

} // namespace

// Works outwards from the fixed part of the header to the column descriptions and then the data
// blocks, returning the first fault found. The order counts: each step uses offsets and divisors
// whose ranges the earlier ones have proved.
QString ParadoxTable::check(const QString &path)
{
    // Asked before the open below, whose failure would give only a general reason.
    if (const QString why = heldFileReason(path); !why.isEmpty())
        return why;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("o ficheiro não existe ou não pode ser aberto");
    const qint64 size = file.size();
    constexpr int kBaseHeader = 0x58;
    const QByteArray head = file.read(kBaseHeader);
    if (head.size() < kBaseHeader)
        return QStringLiteral("não é uma tabela Paradox");
    const int recordSize = word(head, 0x00);
    const int headerSize = word(head, 0x02);
    const int fileType = static_cast<quint8>(head.at(0x04));
    const int blockKb = static_cast<quint8>(head.at(0x05));
    const qint32 records = longint(head, 0x06);
    const int fileBlocks = word(head, 0x0C);
    const int firstBlock = word(head, 0x0E);
    // Read as signed, so a count with its top bit set turns negative and is refused below: 0xFFFF
    // becomes -1.
    const int fields = static_cast<qint16>(word(head, 0x21));
    const int version = static_cast<quint8>(head.at(0x39));
    const quint32 encryption1 = static_cast<quint32>(longint(head, 0x25));
    if (fileType != pxfFileTypIndexDB && fileType != pxfFileTypNonIndexDB)
        return QStringLiteral("não é uma tabela Paradox");
    if (version < 3 || version > 12)
        return QStringLiteral("não é uma tabela Paradox (versão %1 desconhecida)").arg(version);
    if (blockKb != 1 && blockKb != 2 && blockKb != 3 && blockKb != 4 && blockKb != 8 && blockKb != 16 && blockKb != 32)
        return QStringLiteral("o cabeçalho está danificado (blocos de %1 KB)").arg(blockKb);
    if (headerSize < kBaseHeader || headerSize > size)
        return QStringLiteral("o ficheiro está truncado ou danificado (cabeçalho de %1 bytes)").arg(headerSize);
    if (fields <= 0 || fields > 255)
        return QStringLiteral("o cabeçalho está danificado (%1 colunas)").arg(fields);
    // The size comes from an unsigned word, so this catches zero, which would otherwise be a
    // divisor when the records per block are worked out.
    if (recordSize <= 0)
        return QStringLiteral("o cabeçalho está danificado (registos de %1 bytes)").arg(recordSize);

    // Back to the start, so that offsets in the full header are the same as those in the first
    // part.
    if (!file.seek(0))
        return QStringLiteral("o ficheiro não pode ser lido");
    const QByteArray header = file.read(headerSize);
    if (header.size() < headerSize)
        return QStringLiteral("o ficheiro está truncado");
    // Version 4 and later tables carry a second header part before the fields.
    const qsizetype typesAt = version >= 5 ? 0x78 : kBaseHeader;
    // Each column has two bytes, its type and its length. Ten columns in a version 7 table take 20
    // bytes from 0x78, so the header must have at least 140. This keeps the reads of the column
    // types below inside it.
    if (typesAt + qsizetype(fields) * 2 > headerSize)
        return QStringLiteral("o cabeçalho está danificado (colunas fora do cabeçalho)");
    // The table name's pointer, the names' pointers, the table name, then each column's
    // name ended by a zero, all inside the header: read first, to name a column refused.
    QStringList names;
    // With ten columns in a version 7 table the first name starts at 120 + 20 + 4 + 40 + 79 = 263.
    qsizetype at = typesAt + qsizetype(fields) * 2 + 4 + qsizetype(fields) * 4 + (version >= 12 ? 261 : 79);
    for (int i = 0; i < fields; ++i) {
        // The start may already lie past the header, either from the sum above or because the last
        // name ended on its final byte; then no search is made and the column is refused.
        const qsizetype end = at < headerSize ? header.indexOf('\0', at) : -1;
        if (end < 0 || end - at > 255)
            return QStringLiteral("o nome da coluna %1 está danificado").arg(i + 1);
        // A column without a name is named by its place.
        names << (end > at ? QString::fromLatin1(header.mid(at, end - at)) : QString::number(i + 1));
        at = end + 1;
    }
    int sum = 0;
    for (int i = 0; i < fields; ++i) {
        const int type = static_cast<quint8>(header.at(typesAt + 2 * i));
        const int length = static_cast<quint8>(header.at(typesAt + 2 * i + 1));
        const int expected = fieldLength(type);
        if (expected == 0)
            return QStringLiteral("a coluna %1 é do tipo %2, que não se lê").arg(names.at(i), typeName(type));
        // An alpha column chooses its width, while the other types have one fixed width: a long
        // that declares 2 bytes is refused. The declared length is what fieldValue() later passes
        // to pxlib.
        if (type == pxfAlpha ? (length < 1 || length > expected) : length != expected)
            return QStringLiteral("a coluna %1 declara %2 bytes, e o seu tipo tem %3")
                .arg(names.at(i))
                .arg(length)
                .arg(type == pxfAlpha ? QStringLiteral("de 1 a 255") : QString::number(expected));
        sum += length;
    }
    // readHere() walks a record by adding up these lengths in a buffer of the record's size, so
    // equality here keeps that walk inside the buffer. Columns of 20, 4 and 8 bytes need records
    // of 32.
    if (sum != recordSize)
        return QStringLiteral("as colunas somam %1 bytes e os registos têm %2").arg(sum).arg(recordSize);

    // The reader takes a table as encrypted by the key of the first header, or by the second
    // header's when the first holds its mark, and decrypts each data block before reading
    // its links and count: so does the check.
    constexpr quint32 kSecondKey = 0xFF00FF00;
    // Only tables from version 5 on are taken to have the second header part, so the mark in an
    // older one points to a key that is not there.
    if (encryption1 == kSecondKey && version < 5)
        return QStringLiteral("o cabeçalho está danificado (chave de cifra)");
    // The bytes from 0x5C are inside the header here, as a table of version 5 or later has passed
    // the test that its columns, which start at 0x78, fit. A key of zero means that the blocks are
    // not encrypted.
    const quint32 encryption = encryption1 == kSecondKey ? static_cast<quint32>(longint(header, 0x5C)) : encryption1;

    // The data blocks: every number inside the file, the chain without a cycle, and
    // as many records in it as the header counts.
    const qint64 blockSize = qint64(blockKb) * 1024;
    // Worked out in 64 bits: 65535 blocks of 32 KB after a header of 40000 bytes end at
    // 2147490880, more than an int holds.
    if (records < 0 || qint64(headerSize) + qint64(fileBlocks) * blockSize > size)
        return QStringLiteral("o ficheiro está truncado ou danificado");
    // Six bytes at the start of a block go to its links and count. A 2048-byte block with records
    // of 100 bytes holds (2048 - 6) / 100 = 20. Records larger than the block give 0, so that a
    // block claiming even one is refused.
    const qint64 perBlock = (blockSize - 6) / recordSize;
    // Blocks are numbered from 1 and a link of 0 ends the chain, hence one element more than there
    // are blocks.
    std::vector<bool> seen(static_cast<size_t>(fileBlocks) + 1, false);
    qint64 counted = 0;
    for (int block = firstBlock; block != 0;) {
        if (block > fileBlocks)
            return QStringLiteral("o ficheiro está danificado (bloco %1 fora do ficheiro)").arg(block);
        if (seen[static_cast<size_t>(block)])
            return QStringLiteral("o ficheiro está danificado (os blocos de dados formam um ciclo)");
        seen[static_cast<size_t>(block)] = true;
        // Block 1 follows the header directly: with a header of 2048 bytes and blocks of 4 KB,
        // block 3 starts at 2048 + 2 * 4096 = 10240.
        if (!file.seek(headerSize + qint64(block - 1) * blockSize))
            return QStringLiteral("o ficheiro está truncado");
        // Decryption works on a whole block, while a plain one needs only its first six bytes
        // read.
        QByteArray b = file.read(encryption ? blockSize : 6);
        if (b.size() < (encryption ? blockSize : 6))
            return QStringLiteral("o ficheiro está truncado");
        if (encryption) {
            auto *bytes = reinterpret_cast<unsigned char *>(b.data());
            px_decrypt_db_block(bytes, bytes, encryption, static_cast<unsigned long>(blockSize),
                                static_cast<unsigned long>(block));
        }
        // The word holds the offset of the last record from the first, not a count. With records
        // of 100 bytes, 0 means one record and 1900 means twenty; a negative value means an empty
        // block.
        const int added = static_cast<qint16>(word(b, 4));
        const qint64 inBlock = added < 0 ? 0 : added / recordSize + 1;
        if (inBlock > perBlock)
            return QStringLiteral("o ficheiro está danificado (bloco %1 com registos a mais)").arg(block);
        counted += inBlock;
        block = word(b, 0);
    }
    if (counted != records)
        return QStringLiteral("o ficheiro está danificado (o cabeçalho conta %1 registos e os blocos têm %2)")
            .arg(records)
            .arg(counted);
    return QString();
}

int ParadoxTable::columnIndex(const QString &name) const
{
    // When two names differ only in case, the first column wins.
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

ParadoxTable ParadoxTable::read(const QString &path, ReadLimits limits)
{
    // This and the next test spare a child process for a file that can be refused at once;
    // readHere() makes both again for itself.
    if (!QFileInfo(path).isFile())
        refuse(path, QStringLiteral("o ficheiro não existe"), {});
    if (const QString why = heldFileReason(path); !why.isEmpty())
        refuse(path, why, {});
    // pxlib trusts the file: it is read in a child process, bounded, and only after the
    // file's structure has been checked.
    const QByteArray answer =
        runBounded(QStringLiteral("O ficheiro %1 não pode ser lido").arg(path), limits, [&path, limits] {
            const ParadoxTable t = readHere(path, limits);
            QByteArray out;
            QDataStream s(&out, QIODevice::WriteOnly);
            // Columns, messages, row count, rows: the reading side below must take them in this
            // order and with these types. The count is sent as a qint64 to give it a fixed width
            // in the stream.
            s << t.m_columns << t.m_messages << qint64(t.m_rows.size());
            for (const QVariantList &row : t.m_rows)
                s << row;
            return out;
        });
    ParadoxTable t;
    t.m_path = path;
    QDataStream s(answer);
    qint64 rows = 0;
    s >> t.m_columns >> t.m_messages >> rows;
    ReadBudget budget(path, QStringLiteral("registos"), limits);
    // The count is only a number in the answer until the rows have been read, so it is charged to
    // the budget before reserve() uses it.
    budget.takeItems(rows);
    t.m_rows.reserve(static_cast<size_t>(rows));
    // Testing the status on each turn stops the loop at the end of a short answer, instead of
    // adding empty rows up to the count. The row that failed is added too, but the refusal below
    // discards the whole table.
    for (qint64 r = 0; r < rows && s.status() == QDataStream::Ok; ++r) {
        QVariantList row;
        s >> row;
        t.m_rows.push_back(row);
    }
    if (s.status() != QDataStream::Ok)
        refuse(path, QStringLiteral("a leitura terminou sem resposta"), {});
    return t;
}

ParadoxTable ParadoxTable::readHere(const QString &path, ReadLimits limits)
{
    ParadoxTable t;
    t.m_path = path;
    const QFileInfo info(path);
    if (!info.isFile())
        refuse(path, QStringLiteral("o ficheiro não existe"), {});
    const QString cause = check(path);
    if (!cause.isEmpty())
        refuse(path, cause, {});

    Doc doc;
    // pxlib keeps the address of t.m_messages for collect(). As t is declared before doc it is
    // destroyed after it, so messages raised while closing still have a live list to go to.
    doc.px = PX_new3(collect, nullptr, nullptr, nullptr, &t.m_messages);
    if (!doc.px)
        refuse(path, QStringLiteral("sem memória"), {});
    if (PX_open_file(doc.px, QFile::encodeName(path).constData()) < 0)
        refuse(path, QStringLiteral("não é uma tabela Paradox"), t.m_messages);
    doc.opened = true;
    const pxhead_t *head = doc.px->px_head;
    // The type is tested again on the header as pxlib has parsed it, since the code below relies
    // on that one.
    if (!head || (head->px_filetype != pxfFileTypIndexDB && head->px_filetype != pxfFileTypNonIndexDB))
        refuse(path, QStringLiteral("não é uma tabela Paradox"), t.m_messages);
    PX_set_targetencoding(doc.px, "UTF-8");

    // pxlib reads a truncated file and reports the header's record count: the file must
    // hold every block its header counts.
    const qint64 blockSize = qint64(head->px_maxtablesize) * 1024;
    // px_maxtablesize is taken as the block size in KB: a header of 2048 bytes with 10 blocks of 4
    // KB needs 2048 + 10 * 4096 = 43008 bytes.
    const qint64 expected = qint64(head->px_headersize) + qint64(head->px_fileblocks) * blockSize;
    // A record count the data blocks cannot hold is a damaged header, refused before any
    // room is made for the records.
    if (head->px_numrecords < 0 || head->px_recordsize <= 0 || blockSize <= 0 || info.size() < expected
        || head->px_numrecords > head->px_theonumrecords)
        refuse(path, QStringLiteral("o ficheiro está truncado ou danificado"), t.m_messages);

    const int fields = PX_get_num_fields(doc.px);
    pxfield_t *f = PX_get_fields(doc.px);
    if (fields <= 0 || !f)
        refuse(path, QStringLiteral("a tabela não tem colunas"), t.m_messages);
    for (int i = 0; i < fields; ++i)
        t.m_columns << QString::fromLatin1(f[i].px_fname);

    // The header's record count is the file's word: it is taken from the budget
    // before anything is reserved for it.
    ReadBudget budget(path, QStringLiteral("registos"), limits);
    budget.takeFileSize(path);
    const int records = PX_get_num_records(doc.px);
    budget.takeItems(qMax(0, records));
    // One buffer serves every record, so whatever fieldValue() returns must be a copy and not
    // point into it.
    std::unique_ptr<char[]> data(new char[static_cast<size_t>(head->px_recordsize)]);
    t.m_rows.reserve(static_cast<size_t>(qMax(0, records)));
    for (int r = 0; r < records; ++r) {
        if (!PX_get_record(doc.px, r, data.get()))
            refuse(path, QStringLiteral("o registo %1 não pode ser lido").arg(r + 1), t.m_messages);
        QVariantList row;
        row.reserve(fields);
        char *p = data.get();
        for (int i = 0; i < fields; ++i) {
            // Fresh for each field, as fieldValue() does not always write to it.
            bool bad = false;
            row << fieldValue(doc.px, f[i], p, &bad);
            if (bad)
                refuse(path, QStringLiteral("o registo %1 tem a coluna %2 ilegível").arg(r + 1).arg(t.m_columns.at(i)),
                       t.m_messages);
            // Empty fields take up their full width as well, so the step does not depend on the
            // value.
            p += f[i].px_flen;
        }
        t.m_rows.push_back(row);
    }
    return t;
}

} // namespace zz
