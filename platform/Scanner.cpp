/*
 * Runs the zz-scan helper once for each listing or scan and turns its standard output into devices
 * or a picture. Scanner::run() starts the process, reads tab-separated record lines and raw image
 * bytes into a Reply, and ends the process when it goes silent or is cancelled. devices() and
 * scan() then turn that Reply into a result or a Portuguese message. m_cancelled is the one member
 * written after construction, and it is atomic because cancel() may come from another thread. The
 * user's chosen device is kept apart, in a per-user ini file.
 */
#include "platform/Scanner.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>

#include <algorithm>
#include <cstring>

namespace zz {

namespace {
// A helper that has answered gets this long to end on its own; one asked to cancel, this long
// to answer. Past it the process is killed: a driver hung on its way out costs nothing.
constexpr int kGraceMs = 3000;
// A scanner warms its lamp before the first line: minutes of silence mean a hung driver.
constexpr int kSilenceLimitMs = 120000;

QString failure(const QString &what, const QString &status)
{
    return QStringLiteral("Erro do digitalizador (%1) : %2").arg(what, status);
}

struct Frame
{
    QString format; // gray, rgb or other
    int depth = 0;
    int pixelsPerLine = 0;
    int bytesPerLine = 0;
};

// One frame's bytes as a picture: grey or RGB, 1, 8 or 16 bits a sample.
QImage toImage(const Frame &p, const QByteArray &data, QString *error)
{
    const int bpl = p.bytesPerLine;
    const int width = p.pixelsPerLine;
    // Whole lines only: 2,500 bytes at 1,000 a line give 2 lines, and the last 500 bytes are
    // dropped.
    const int lines = bpl > 0 ? static_cast<int>(data.size() / bpl) : 0;
    if (width <= 0 || lines <= 0) {
        *error = QStringLiteral("Erro do digitalizador : a imagem recebida está vazia");
        return {};
    }
    const bool rgb = p.format == QLatin1String("rgb");
    if (!rgb && p.format != QLatin1String("gray")) {
        *error = QStringLiteral("Erro do digitalizador : formato de imagem não suportado");
        return {};
    }
    if (p.depth != 1 && p.depth != 8 && p.depth != 16) {
        *error = QStringLiteral("Erro do digitalizador : profundidade de cor não suportada (%1)").arg(p.depth);
        return {};
    }
    if (p.depth == 1 && rgb) {
        *error = QStringLiteral("Erro do digitalizador : formato de imagem não suportado");
        return {};
    }
    const int samples = rgb ? 3 : 1;
    // Bytes the pixels of one line take: 10 pixels need 2 bytes as line art and 60 as 16-bit RGB.
    // A source line may be longer than this (padding) but not shorter, or the loop below would
    // read beyond it.
    const qsizetype needed = p.depth == 1 ? (width + 7) / 8 : static_cast<qsizetype>(width) * samples * (p.depth / 8);
    if (needed > bpl) {
        *error = QStringLiteral("Erro do digitalizador : formato de imagem não suportado");
        return {};
    }
    QImage img(width, lines, rgb ? QImage::Format_RGB888 : QImage::Format_Grayscale8);
    const auto *src = reinterpret_cast<const uchar *>(data.constData());
    for (int y = 0; y < lines; ++y) {
        // The two sides step differently: the source by its own bytesPerLine, the picture by
        // QImage's line length, which is padded to a multiple of 4 bytes.
        const uchar *line = src + static_cast<qsizetype>(y) * bpl;
        uchar *out = img.scanLine(y);
        for (int x = 0; x < width * samples; ++x) {
            if (p.depth == 8) {
                out[x] = line[x];
            } else if (p.depth == 16) {
                quint16 v;
                std::memcpy(&v, line + 2 * x, 2); // host byte order
                // The high byte is enough for an 8-bit picture: 0x12F0 becomes 0x12.
                out[x] = static_cast<uchar>(v >> 8);
            } else {
                // Line art: a set bit is black.
                out[x] = (line[x / 8] & (0x80 >> (x % 8))) ? 0 : 255;
            }
        }
    }
    return img;
}
} // namespace

// The trim drops the joining space when just one of vendor and model is set; with neither, the
// bare name is the label.
QString ScanDevice::label() const
{
    const QString what = QStringList{vendor, model}.join(QLatin1Char(' ')).trimmed();
    return what.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(what, name);
}

// What one run of the helper said.
struct Scanner::Reply
{
    // None remains when no closing record came. problem then says why, except when the wait after
    // a cancel ran out.
    enum class End { None, Done, Failed, Cancelled };
    End end = End::None;
    QString step;    // Failed: the helper's step (init, devices, open, read)
    QString status;  // Failed: SANE's status text
    QString problem; // the helper itself did not answer: why, as the user reads it
    QList<ScanDevice> devices;
    // A later FRAME record replaces this one, whereas data joins the bytes of successive DATA
    // records.
    Frame frame;
    QByteArray data;
};

Scanner::Scanner()
    : Scanner(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("zz-scan")), kSilenceLimitMs)
{
}

Scanner::Scanner(const QString &helper, int silenceLimitMs) : m_helper(helper), m_silenceLimitMs(silenceLimitMs)
{
    // Checked once, here: a helper put in place later is not noticed by this object.
    const QFileInfo info(helper);
    m_ready = info.isFile() && info.isExecutable();
    if (!m_ready)
        m_error = failure(QStringLiteral("início"), QStringLiteral("falta o programa %1").arg(helper));
}

// Blocks until a closing record (END, CANCELLED or FAILED), a malformed record, the helper's exit,
// too long a silence or an overdue cancel. The first closing record settles the reply; output
// after it is not parsed.
Scanner::Reply Scanner::run(const QStringList &arguments)
{
    Reply reply;
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel); // SANE's own debug output
    child.setStandardInputFile(QProcess::nullDevice());
    child.start(m_helper, arguments);
    if (!child.waitForStarted(30000)) {
        reply.problem = QStringLiteral("Erro do digitalizador : %1").arg(child.errorString());
        return reply;
    }

    QByteArray buffer;
    qsizetype pendingData = 0; // bytes still due to the last DATA record
    bool broken = false;
    // Takes what is complete in buffer and leaves the rest for the next read. A DATA line switches
    // from lines to raw bytes: after a DATA record of 5,000 with 3,000 bytes buffered, those go to
    // reply.data and pendingData stays at 2,000, so the next output is taken as picture bytes,
    // newlines included, before another record is looked for.
    auto parse = [&] {
        qsizetype at = 0;
        while (reply.end == Reply::End::None && !broken) {
            if (pendingData > 0) {
                const qsizetype take = std::min(pendingData, buffer.size() - at);
                reply.data.append(buffer.constData() + at, take);
                at += take;
                pendingData -= take;
                if (pendingData > 0)
                    break;
                continue;
            }
            const qsizetype eol = buffer.indexOf('\n', at);
            if (eol < 0)
                break;
            const QStringList f = QString::fromLocal8Bit(buffer.constData() + at, eol - at).split(QLatin1Char('\t'));
            at = eol + 1;
            // split() gives at least one field even for an empty line, so front() is valid; an
            // empty line then ends up as broken.
            const QString &kind = f.front();
            if (kind == QLatin1String("DEVICE") && f.size() == 5) {
                reply.devices.append({f[1], f[2], f[3], f[4]});
            } else if (kind == QLatin1String("FRAME") && f.size() == 5) {
                reply.frame = {f[1], f[2].toInt(), f[3].toInt(), f[4].toInt()};
            } else if (kind == QLatin1String("DATA") && f.size() == 2 && f[1].toLongLong() > 0) {
                pendingData = f[1].toLongLong();
            } else if (kind == QLatin1String("END") && f.size() == 1) {
                reply.end = Reply::End::Done;
            } else if (kind == QLatin1String("CANCELLED") && f.size() == 1) {
                reply.end = Reply::End::Cancelled;
            } else if (kind == QLatin1String("FAILED") && f.size() == 3) {
                reply.end = Reply::End::Failed;
                reply.step = f[1];
                reply.status = f[2];
            } else {
                // Reached by an unknown kind, a wrong number of fields, or a DATA length that is
                // zero, negative or not a number (toLongLong() gives 0 for that).
                broken = true;
            }
        }
        buffer.remove(0, at);
    };

    QElapsedTimer silence;
    silence.start();
    QElapsedTimer sinceCancel;
    while (reply.end == Reply::End::None && !broken) {
        // sinceCancel becomes valid on the first pass that sees the flag, so the helper is asked
        // to stop just once and its time to answer is counted from there.
        if (m_cancelled && !sinceCancel.isValid()) {
            child.terminate();
            sinceCancel.start();
        }
        if (sinceCancel.isValid() && sinceCancel.elapsed() > kGraceMs)
            break;
        // The short wait lets the cancel flag and the silence limit be looked at about ten times a
        // second while nothing arrives.
        if (child.waitForReadyRead(100)) {
            // Silence counts from the last output, not from the start, so a long scan that keeps
            // sending is not cut off.
            silence.restart();
            buffer += child.readAllStandardOutput();
            parse();
            continue;
        }
        if (child.state() == QProcess::NotRunning) {
            // Output may have come in between the wait and the exit, so it is parsed before the
            // helper is judged to have ended without an answer.
            buffer += child.readAllStandardOutput();
            parse();
            if (reply.end == Reply::End::None)
                reply.problem = QStringLiteral("Erro do digitalizador : o programa %1 terminou sem responder")
                                    .arg(QFileInfo(m_helper).fileName());
            break;
        }
        if (silence.elapsed() > m_silenceLimitMs) {
            reply.problem = QStringLiteral("Erro do digitalizador : não responde");
            break;
        }
    }
    if (broken)
        reply.problem = QStringLiteral("Erro do digitalizador : resposta inválida do programa %1")
                            .arg(QFileInfo(m_helper).fileName());
    // With no closing record the wait is 0 ms and a helper still running is killed at once; the
    // second wait lets the killed process be collected.
    if (child.state() != QProcess::NotRunning && !child.waitForFinished(reply.end == Reply::End::None ? 0 : kGraceMs)) {
        child.kill();
        child.waitForFinished(kGraceMs);
    }
    return reply;
}

// An empty list with *error left untouched means that the helper answered and found no device.
// error may be null.
QList<ScanDevice> Scanner::devices(QString *error)
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return QList<ScanDevice>();
    };
    if (!m_ready)
        return fail(m_error);
    const Reply r = run({QStringLiteral("list")});
    if (r.end == Reply::End::Done)
        return r.devices;
    if (r.end == Reply::End::Failed)
        return fail(failure(r.step == QLatin1String("init") ? QStringLiteral("início") : QStringLiteral("dispositivos"),
                            r.status));
    return fail(r.problem);
}

void Scanner::cancel() { m_cancelled = true; }

ScanOutcome Scanner::scan(const QString &device)
{
    ScanOutcome out;
    if (!m_ready) {
        out.error = m_error;
        return out;
    }
    // Clears the flag of an earlier cancelled scan, or run() would stop this one on its first
    // pass.
    m_cancelled = false;
    const Reply r = run({QStringLiteral("scan"), device});
    // A cancel wins over whatever the helper answered: a picture completed just after the request
    // is dropped.
    if (m_cancelled || r.end == Reply::End::Cancelled) {
        out.status = ScanOutcome::Status::Cancelled;
        return out;
    }
    if (r.end == Reply::End::Failed) {
        const QString what = r.step == QLatin1String("init")   ? QStringLiteral("início")
                             : r.step == QLatin1String("open") ? QStringLiteral("abrir ") + device
                                                               : QStringLiteral("leitura");
        out.error = failure(what, r.status);
        return out;
    }
    if (r.end != Reply::End::Done) {
        out.error = r.problem;
        return out;
    }
    // status starts as Failed, so a null image needs nothing more than the text toImage() has put
    // in out.error.
    out.image = toImage(r.frame, r.data, &out.error);
    if (!out.image.isNull())
        out.status = ScanOutcome::Status::Done;
    return out;
}

namespace {
// QSettings can be neither copied nor moved; returning it works because the object is built
// directly in the caller's place.
QSettings userSettings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Velquarisen"),
                     QStringLiteral("Zazizezi"));
}
} // namespace

QString chosenScanner() { return userSettings().value(QStringLiteral("Digitalizador/Dispositivo")).toString(); }

void setChosenScanner(const QString &device)
{
    QSettings s = userSettings();
    s.setValue(QStringLiteral("Digitalizador/Dispositivo"), device);
    s.sync();
}

// With devices "a" and "b", a choice of "b" gives "b", while "c" or an empty choice gives "a".
QString scannerToUse(const QList<ScanDevice> &devices, const QString &chosen)
{
    for (const ScanDevice &d : devices)
        if (!chosen.isEmpty() && d.name == chosen)
            return d.name;
    return devices.isEmpty() ? QString() : devices.front().name;
}

} // namespace zz
