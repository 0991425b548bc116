#include "platform/Scanner.h"

#include <QFutureWatcher>
#include <QProgressDialog>
#include <QSettings>
#include <QtConcurrent/QtConcurrentRun>

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <cstring>
#include <vector>

namespace zz {

namespace {
QString statusText(SANE_Status s) { return QString::fromLocal8Bit(sane_strstatus(s)); }

QString failure(const QString &what, SANE_Status s)
{
    return QStringLiteral("Erro do digitalizador (%1) : %2").arg(what, statusText(s));
}

// Colour when the device offers it; a device without the choice scans as it does.
void chooseColour(SANE_Handle h)
{
    SANE_Int count = 0;
    if (sane_control_option(h, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
        return;
    for (SANE_Int i = 1; i < count; ++i) {
        const SANE_Option_Descriptor *o = sane_get_option_descriptor(h, i);
        if (!o || !o->name || std::strcmp(o->name, SANE_NAME_SCAN_MODE) != 0)
            continue;
        if (o->type != SANE_TYPE_STRING || o->constraint_type != SANE_CONSTRAINT_STRING_LIST
            || !SANE_OPTION_IS_SETTABLE(o->cap))
            return;
        for (const SANE_String_Const *m = o->constraint.string_list; *m; ++m) {
            if (std::strcmp(*m, SANE_VALUE_SCAN_MODE_COLOR) == 0) {
                std::vector<char> value(static_cast<size_t>(std::max<SANE_Int>(o->size, 16)), 0);
                std::strncpy(value.data(), *m, value.size() - 1);
                sane_control_option(h, i, SANE_ACTION_SET_VALUE, value.data(), nullptr);
                return;
            }
        }
        return;
    }
}

// One frame's bytes as a picture: grey or RGB, 1, 8 or 16 bits a sample.
QImage toImage(const SANE_Parameters &p, const QByteArray &data, QString *error)
{
    const int bpl = p.bytes_per_line;
    const int width = p.pixels_per_line;
    const int lines = bpl > 0 ? static_cast<int>(data.size() / bpl) : 0;
    if (width <= 0 || lines <= 0) {
        *error = QStringLiteral("Erro do digitalizador : a imagem recebida está vazia");
        return {};
    }
    const bool rgb = p.format == SANE_FRAME_RGB;
    if (!rgb && p.format != SANE_FRAME_GRAY) {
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
    QImage img(width, lines, rgb ? QImage::Format_RGB888 : QImage::Format_Grayscale8);
    const auto *src = reinterpret_cast<const uchar *>(data.constData());
    const int samples = rgb ? 3 : 1;
    for (int y = 0; y < lines; ++y) {
        const uchar *line = src + static_cast<qsizetype>(y) * bpl;
        uchar *out = img.scanLine(y);
        for (int x = 0; x < width * samples; ++x) {
            if (p.depth == 8) {
                out[x] = line[x];
            } else if (p.depth == 16) {
                quint16 v;
                std::memcpy(&v, line + 2 * x, 2);  // host byte order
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

QString ScanDevice::label() const
{
    const QString what = QStringList{vendor, model}.join(QLatin1Char(' ')).trimmed();
    return what.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(what, name);
}

Scanner::Scanner()
{
    SANE_Int version = 0;
    const SANE_Status s = sane_init(&version, nullptr);
    m_ready = s == SANE_STATUS_GOOD;
    if (!m_ready)
        m_error = failure(QStringLiteral("início"), s);
}

Scanner::~Scanner()
{
    if (m_ready)
        sane_exit();
}

QList<ScanDevice> Scanner::devices(QString *error)
{
    QList<ScanDevice> out;
    if (!m_ready) {
        if (error)
            *error = m_error;
        return out;
    }
    const SANE_Device **list = nullptr;
    const SANE_Status s = sane_get_devices(&list, SANE_FALSE);
    if (s != SANE_STATUS_GOOD) {
        if (error)
            *error = failure(QStringLiteral("dispositivos"), s);
        return out;
    }
    for (int i = 0; list && list[i]; ++i) {
        const SANE_Device *d = list[i];
        out.append({QString::fromLocal8Bit(d->name), QString::fromLocal8Bit(d->vendor), QString::fromLocal8Bit(d->model),
                    QString::fromLocal8Bit(d->type)});
    }
    return out;
}

void Scanner::cancel()
{
    m_cancelled = true;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_handle)
        sane_cancel(static_cast<SANE_Handle>(m_handle));
}

ScanOutcome Scanner::scan(const QString &device)
{
    ScanOutcome r;
    if (!m_ready) {
        r.error = m_error;
        return r;
    }
    m_cancelled = false;
    SANE_Handle h = nullptr;
    const QByteArray name = device.toLocal8Bit();
    SANE_Status s = sane_open(name.constData(), &h);
    if (s != SANE_STATUS_GOOD) {
        r.error = failure(QStringLiteral("abrir ") + device, s);
        return r;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_handle = h;
    }
    chooseColour(h);
    QByteArray data;
    SANE_Parameters p{};
    s = m_cancelled ? SANE_STATUS_CANCELLED : sane_start(h);
    if (s == SANE_STATUS_GOOD)
        s = sane_get_parameters(h, &p);
    if (s == SANE_STATUS_GOOD) {
        std::vector<SANE_Byte> buf(64 * 1024);
        for (;;) {
            SANE_Int len = 0;
            s = sane_read(h, buf.data(), static_cast<SANE_Int>(buf.size()), &len);
            if (s != SANE_STATUS_GOOD)
                break;
            data.append(reinterpret_cast<const char *>(buf.data()), len);
        }
        if (s == SANE_STATUS_EOF)
            s = SANE_STATUS_GOOD;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_handle = nullptr;
    }
    sane_cancel(h);
    sane_close(h);
    if (m_cancelled || s == SANE_STATUS_CANCELLED) {
        r.status = ScanOutcome::Status::Cancelled;
        return r;
    }
    if (s != SANE_STATUS_GOOD) {
        r.error = failure(QStringLiteral("leitura"), s);
        return r;
    }
    r.image = toImage(p, data, &r.error);
    if (!r.image.isNull())
        r.status = ScanOutcome::Status::Done;
    return r;
}

ScanOutcome scanWithDialog(QWidget *parent, Scanner &scanner, const QString &device)
{
    QProgressDialog dialog(QStringLiteral("A digitalizar, aguarde por favor ..."), QStringLiteral("Cancelar"), 0, 0, parent);
    dialog.setWindowTitle(QStringLiteral("Digitalizar"));
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(0);
    dialog.setAutoReset(false);
    dialog.setAutoClose(false);
    QFutureWatcher<ScanOutcome> watcher;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &dialog, &QProgressDialog::accept);
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&scanner] { scanner.cancel(); });
    watcher.setFuture(QtConcurrent::run([&scanner, device] { return scanner.scan(device); }));
    if (!watcher.isFinished())
        dialog.exec();
    watcher.waitForFinished();
    return watcher.result();
}

namespace {
QSettings userSettings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Velquarisen"), QStringLiteral("Zazizezi"));
}
} // namespace

QString chosenScanner() { return userSettings().value(QStringLiteral("Digitalizador/Dispositivo")).toString(); }

void setChosenScanner(const QString &device)
{
    QSettings s = userSettings();
    s.setValue(QStringLiteral("Digitalizador/Dispositivo"), device);
    s.sync();
}

QString scannerToUse(const QList<ScanDevice> &devices, const QString &chosen)
{
    for (const ScanDevice &d : devices)
        if (!chosen.isEmpty() && d.name == chosen)
            return d.name;
    return devices.isEmpty() ? QString() : devices.front().name;
}

} // namespace zz
