// The MSI's checks before it changes anything, which Windows Installer leaves
// undone or does in a way a school would not want, run from its Binary table
// (wixl writes no dialogs for them):
//
//   installcheck programs UILEVEL REMOVE
//     None of the programs is open. An open program's file can be neither
//     replaced nor removed: Windows Installer would leave it to be replaced at
//     a restart (silently, with /qn), or remove the rest around it. Each
//     program holds a mutex while it runs (runningmark.h); Wine's Restart
//     Manager does nothing. REMOVE is the installer's property: ALL when the
//     programs are being removed.
//   installcheck folder UILEVEL FOLDER.
//     The test folder (TESTFOLDER) can be made: it is there, or the drive or
//     network share it is on is. Windows Installer makes the rest of it. The
//     folder comes with a dot after it: a folder property ends with a
//     backslash, which before the closing quote would escape it.
//
// UILEVEL is the installer's UILevel: 2 (msiexec /qn) and below ask nothing.
// Status 0 when the check passes; 1 when it does not («Отмена» pressed, or
// silent): the installer then stops, changing nothing, and its log names the
// action that stopped it.
#include "runningmark.h"

#include <windows.h>
#include <shellapi.h>

#include <cwchar>
#include <string>

namespace {

const wchar_t caption[] = L"Программа «Тестирование»";

struct Known
{
    Program program;
    const wchar_t *name; // as the teacher knows it
};
const Known known[] = {
    {Program::Quiz, L"«Тестирование»"},
    {Program::TeacherWindow, L"«Проверка теста» (или «Редактор теста»)"},
    {Program::Testcheck, L"testcheck"},
};

bool running(Program program)
{
    HANDLE mark = OpenMutexW(SYNCHRONIZE, FALSE, runningMark(program));
    if (mark) {
        CloseHandle(mark);
        return true;
    }
    // Held by a program of another user, whose mutex this user may not open: there all the same.
    return GetLastError() == ERROR_ACCESS_DENIED;
}

int programsClosed(bool silent, bool removing)
{
    for (const Known &k : known) {
        while (running(k.program)) {
            if (silent)
                return 1;
            const std::wstring text = std::wstring(L"Программа ") + k.name + L" ещё открыта, а открытую "
                + (removing ? L"её нельзя удалить." : L"её нельзя заменить новой версией.")
                // The buttons are named in Windows' own language and words, so the text names neither.
                + L"\r\n\r\nЗакройте её и повторите попытку.";
            if (MessageBoxW(nullptr, text.c_str(), caption,
                            MB_RETRYCANCEL | MB_ICONEXCLAMATION | MB_SETFOREGROUND | MB_TOPMOST)
                != IDRETRY)
                return 1;
        }
    }
    return 0;
}

bool isShareRoot(const std::wstring &folder) // \\server\share, with nothing after it
{
    if (folder.compare(0, 2, L"\\\\") != 0)
        return false;
    const auto share = folder.find_first_of(L"\\/", 2);
    return share == std::wstring::npos || folder.find_first_of(L"\\/", share + 1) == std::wstring::npos;
}

// The folder, or the nearest folder above it that is there, is a folder; the
// drive ("M:") or the share ("\\server\share") cannot be made, so it must be there.
bool canBeMade(std::wstring folder)
{
    for (;;) {
        while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/'))
            folder.pop_back();
        if (folder.empty())
            return false;
        const DWORD attributes = GetFileAttributesW((folder + L"\\").c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES)
            return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        const auto cut = folder.find_last_of(L"\\/");
        if (cut == std::wstring::npos || isShareRoot(folder))
            return false;
        folder.resize(cut);
    }
}

int folderReachable(bool silent, const std::wstring &folder)
{
    if (canBeMade(folder))
        return 0;
    if (!silent) {
        const std::wstring text = L"Папку с тестом «" + folder
            + L"» нельзя создать: нет такого диска или сетевой папки, или на её месте файл.\r\n\r\n"
              L"Проверьте путь в TESTFOLDER и запустите установку снова.";
        MessageBoxW(nullptr, text.c_str(), caption, MB_OK | MB_ICONSTOP | MB_SETFOREGROUND | MB_TOPMOST);
    }
    return 1;
}

} // namespace

// A window program, which shows no console while the installer runs it.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    int argc = 0;
    wchar_t **argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 3)
        return 1;
    const bool silent = std::wcstol(argv[2], nullptr, 10) <= 2;
    const std::wstring value = argc >= 4 ? argv[3] : L"";
    if (std::wcscmp(argv[1], L"programs") == 0)
        return programsClosed(silent, value == L"ALL");
    if (std::wcscmp(argv[1], L"folder") == 0 && !value.empty() && value.back() == L'.')
        return folderReachable(silent, value.substr(0, value.size() - 1));
    return 1;
}
