// The page runs on one thread (no shared memory without cross-origin isolation), and emscripten's
// own thread start fails, which std::thread turns into an abort. Here a thread instead runs to its
// end inside the call that starts it, and joining it is immediate. The local services' workers
// (the dependency check, the remote-settings fetch) read a file and report, so they finish at
// once; code whose thread waits to be told to stop must never run on the page.
#include <pthread.h>

extern "C" {

int pthread_create(pthread_t* thread, const pthread_attr_t*, void* (*start)(void*), void* arg) {
    static unsigned long started = 0;
    *thread = reinterpret_cast<pthread_t>(++started);
    start(arg);
    return 0;
}

int pthread_join(pthread_t, void** result) {
    if (result) *result = nullptr;
    return 0;
}

int pthread_detach(pthread_t) { return 0; }

}  // extern "C"
