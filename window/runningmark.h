#pragma once

// Which of our programs is running, as the installers see it on Windows: a
// program's file can be neither replaced nor removed while it is open, so
// before they change the files the installers look for a mutex of this name,
// which each program holds from its start to its end (Windows drops it with
// the program, however it ends). In the global namespace, so that an
// installer in any session, or the installer's service, sees it.
// packaging/windows/installcheck.cpp is the MSI's check.
enum class Program { Quiz, TeacherWindow, Testcheck };

inline const wchar_t *runningMark(Program program)
{
    switch (program) {
    case Program::Quiz:
        return L"Global\\Testirovanie.testirovanie";
    case Program::TeacherWindow:
        return L"Global\\Testirovanie.testcheck-window";
    case Program::Testcheck:
        return L"Global\\Testirovanie.testcheck";
    }
    return L"";
}
