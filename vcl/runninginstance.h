#pragma once

namespace vcl {

/// Tells Zelpa's installer and uninstaller, while it lives, that the program runs from its
/// folder: on Windows a mutex named after that folder (see runninginstance.cpp), elsewhere
/// nothing.
class TRunningInstance {
public:
    TRunningInstance();
    TRunningInstance(const TRunningInstance&) = delete;
    TRunningInstance& operator=(const TRunningInstance&) = delete;
#ifdef _WIN32
    ~TRunningInstance();

private:
    void* m_mutex = nullptr;
#endif
};

} // namespace vcl
