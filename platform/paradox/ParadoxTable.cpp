#include "platform/paradox/ParadoxTable.h"

#include "platform/Error.h"
#include "platform/ReadLimits.h"

#include <QDate>
#include <QFileInfo>

#include <memory>

extern "C" {
#include <paradox.h>
}

namespace zz {

namespace {

// pxlib's messages, kept for the error we raise.
void collect(pxdoc_t *, int, const char *msg, void *data)
{
    if (data && msg)
        static_cast<QStringList *>(data)->append(QString::fromLocal8Bit(msg).trimmed());
}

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

[[noreturn]] void refuse(const QString &path, const QString &why, const QStringList &messages)
{
    QString text = QStringLiteral("O ficheiro %1 não pode ser lido: %2").arg(path, why);
    if (!messages.isEmpty())
        text += QStringLiteral(" (%1)").arg(messages.join(QStringLiteral("; ")));
    throw Error(text);
}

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
        const QString s = QString::fromUtf8(text);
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
        return r > 0 ? QVariant(int(v)) : QVariant();
    }
    case pxfDate: {
        long v = 0;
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

} // namespace

int ParadoxTable::columnIndex(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

ParadoxTable ParadoxTable::read(const QString &path, ReadLimits limits)
{
    ParadoxTable t;
    t.m_path = path;
    const QFileInfo info(path);
    if (!info.isFile())
        refuse(path, QStringLiteral("o ficheiro não existe"), {});

    Doc doc;
    doc.px = PX_new3(collect, nullptr, nullptr, nullptr, &t.m_messages);
    if (!doc.px)
        refuse(path, QStringLiteral("sem memória"), {});
    if (PX_open_file(doc.px, QFile::encodeName(path).constData()) < 0)
        refuse(path, QStringLiteral("não é uma tabela Paradox"), t.m_messages);
    doc.opened = true;
    const pxhead_t *head = doc.px->px_head;
    if (!head || (head->px_filetype != pxfFileTypIndexDB && head->px_filetype != pxfFileTypNonIndexDB))
        refuse(path, QStringLiteral("não é uma tabela Paradox"), t.m_messages);
    PX_set_targetencoding(doc.px, "UTF-8");

    // pxlib reads a truncated file and reports the header's record count: the file must
    // hold every block its header counts.
    const qint64 blockSize = qint64(head->px_maxtablesize) * 1024;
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
    std::unique_ptr<char[]> data(new char[static_cast<size_t>(head->px_recordsize)]);
    t.m_rows.reserve(static_cast<size_t>(qMax(0, records)));
    for (int r = 0; r < records; ++r) {
        if (!PX_get_record(doc.px, r, data.get()))
            refuse(path, QStringLiteral("o registo %1 não pode ser lido").arg(r + 1), t.m_messages);
        QVariantList row;
        row.reserve(fields);
        char *p = data.get();
        for (int i = 0; i < fields; ++i) {
            bool bad = false;
            row << fieldValue(doc.px, f[i], p, &bad);
            if (bad)
                refuse(path, QStringLiteral("o registo %1 tem a coluna %2 ilegível").arg(r + 1).arg(t.m_columns.at(i)),
                       t.m_messages);
            p += f[i].px_flen;
        }
        t.m_rows.push_back(row);
    }
    return t;
}

} // namespace zz
