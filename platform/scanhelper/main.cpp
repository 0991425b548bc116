// zz-scan: talks to SANE on the programs' behalf, in a process of its own, so that a driver that
// hangs (a reader thread cancelled while it holds a lock) ends with this process and never with
// the program that asked. The program reads the records below from standard output and ends
// this process when it is done with it.
//
//   zz-scan list           DEVICE<TAB>name<TAB>vendor<TAB>model<TAB>type ... then END
//   zz-scan scan DEVICE    FRAME<TAB>gray|rgb|other<TAB>depth<TAB>pixels<TAB>bytes-per-line,
//                          DATA<TAB>n followed by n bytes ..., then END
//
// Either may instead end with FAILED<TAB>step<TAB>SANE's status text, and a scan with CANCELLED.
// SIGTERM cancels a scan (sane_cancel may be called from a signal handler).

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::atomic<bool> g_cancelled{false};
std::atomic<SANE_Handle> g_handle{nullptr};

void onTerminate(int)
{
    g_cancelled = true;
    if (SANE_Handle h = g_handle.load())
        sane_cancel(h);
}

// The caller gone: nothing more to say, and no reason to wait for the driver.
void writeAll(const void *data, size_t size)
{
    const char *p = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            _exit(3);
        p += n;
        size -= static_cast<size_t>(n);
    }
}

// Fields never hold the separators: a tab or a line end inside a name becomes a space.
std::string field(const char *text)
{
    std::string s = text ? text : "";
    std::replace_if(
        s.begin(), s.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return s;
}

void record(std::initializer_list<std::string> fields)
{
    std::string line;
    for (const std::string &f : fields) {
        if (!line.empty())
            line += '\t';
        line += f;
    }
    line += '\n';
    writeAll(line.data(), line.size());
}

void failed(const char *step, SANE_Status s) { record({"FAILED", step, field(sane_strstatus(s))}); }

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

int list()
{
    const SANE_Device **devices = nullptr;
    const SANE_Status s = sane_get_devices(&devices, SANE_FALSE);
    if (s != SANE_STATUS_GOOD) {
        failed("devices", s);
        return 0;
    }
    for (int i = 0; devices && devices[i]; ++i) {
        const SANE_Device *d = devices[i];
        record({"DEVICE", field(d->name), field(d->vendor), field(d->model), field(d->type)});
    }
    record({"END"});
    return 0;
}

int scan(const char *device)
{
    SANE_Handle h = nullptr;
    SANE_Status s = sane_open(device, &h);
    if (s != SANE_STATUS_GOOD) {
        failed("open", s);
        return 0;
    }
    g_handle = h;
    chooseColour(h);
    SANE_Parameters p{};
    s = g_cancelled ? SANE_STATUS_CANCELLED : sane_start(h);
    if (s == SANE_STATUS_GOOD)
        s = sane_get_parameters(h, &p);
    if (s == SANE_STATUS_GOOD) {
        const char *format = p.format == SANE_FRAME_GRAY ? "gray" : p.format == SANE_FRAME_RGB ? "rgb" : "other";
        record({"FRAME", format, std::to_string(p.depth), std::to_string(p.pixels_per_line),
                std::to_string(p.bytes_per_line)});
        std::vector<SANE_Byte> buf(256 * 1024);
        for (;;) {
            SANE_Int len = 0;
            s = sane_read(h, buf.data(), static_cast<SANE_Int>(buf.size()), &len);
            if (s != SANE_STATUS_GOOD)
                break;
            if (len > 0) {
                record({"DATA", std::to_string(len)});
                writeAll(buf.data(), static_cast<size_t>(len));
            }
        }
        if (s == SANE_STATUS_EOF)
            s = SANE_STATUS_GOOD;
    }
    // The answer goes before the driver is told to stop: stopping is where it may hang.
    if (g_cancelled || s == SANE_STATUS_CANCELLED)
        record({"CANCELLED"});
    else if (s != SANE_STATUS_GOOD)
        failed("read", s);
    else
        record({"END"});
    g_handle = nullptr;
    sane_cancel(h);
    sane_close(h);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (!(command == "list" && argc == 2) && !(command == "scan" && argc == 3)) {
        std::fprintf(stderr, "usage: zz-scan list | zz-scan scan DEVICE\n");
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN);
    struct sigaction term
    {};
    term.sa_handler = onTerminate;
    term.sa_flags = SA_RESTART;
    sigemptyset(&term.sa_mask);
    sigaction(SIGTERM, &term, nullptr);

    SANE_Int version = 0;
    const SANE_Status s = sane_init(&version, nullptr);
    if (s != SANE_STATUS_GOOD) {
        failed("init", s);
        return 0;
    }
    const int rc = command == "list" ? list() : scan(argv[2]);
    sane_exit();
    return rc;
}
