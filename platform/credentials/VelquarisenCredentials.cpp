// Default credentials library: hands over the general database's user name and
// password, read from a file under the root folder that only its owner may read.
// A site replaces this library by its own; the programs rely only on the exports.

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

std::string g_user;
std::string g_password;
std::string g_error;

std::string rootFolder()
{
    if (const char *env = std::getenv("VELQUARISEN_ROOT"); env && *env)
        return env;
    const char *home = std::getenv("HOME");
    return std::string(home ? home : "") + "/Velquarisen";
}

void trimLineEnd(std::string &s)
{
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n'))
        s.pop_back();
}

// Read afresh on every call: the file may change while a program runs.
void load()
{
    g_user.clear();
    g_password.clear();
    g_error.clear();
    const std::string path = rootFolder() + "/Programas/Credenciais/BdGeral.cred";
    struct stat st
    {};
    if (::stat(path.c_str(), &st) != 0) {
        g_error = "Ficheiro de credenciais inexistente: " + path;
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        g_error = "O ficheiro de credenciais não é um ficheiro normal: " + path;
        return;
    }
    // A site that shares its installation with one group (folder set-group-id, the
    // file in that group) may let the group read it; nobody else, ever.
    struct stat folder
    {};
    const std::string dir = path.substr(0, path.rfind('/'));
    const bool groupShared =
        ::stat(dir.c_str(), &folder) == 0 && (folder.st_mode & S_ISGID) && folder.st_gid == st.st_gid;
    if ((st.st_mode & 007) != 0 || ((st.st_mode & 070) != 0 && !groupShared)) {
        g_error = "O ficheiro de credenciais " + path
                  + " pode ser lido por outros utilizadores; deve ter o modo 0600 (chmod 600).";
        return;
    }
    std::ifstream in(path);
    if (!in) {
        g_error = "Não foi possível ler o ficheiro de credenciais: " + path;
        return;
    }
    std::getline(in, g_user);
    std::getline(in, g_password);
    trimLineEnd(g_user);
    trimLineEnd(g_password);
    if (g_user.empty()) {
        g_error = "O ficheiro de credenciais não tem utilizador: " + path;
        g_password.clear();
    }
}

} // namespace

extern "C" {

// Ordinal 1: the general database's user name; null when it cannot be read.
__attribute__((visibility("default"))) const char *ReadUtilBdGeral()
{
    load();
    return g_error.empty() ? g_user.c_str() : nullptr;
}

// Ordinal 2: the general database's password; null when it cannot be read.
__attribute__((visibility("default"))) const char *ReadPassBdGeral()
{
    load();
    return g_error.empty() ? g_password.c_str() : nullptr;
}

// Why the two texts could not be read (empty when they could).
__attribute__((visibility("default"))) const char *ReadErroBdGeral()
{
    load();
    return g_error.c_str();
}
}
