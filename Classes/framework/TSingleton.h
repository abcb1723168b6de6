#pragma once

// Base of the process-wide service objects (session store, API helpers, playback controller,
// social facade). The application object owns each of them as a member; the derived
// constructor registers the object as the one instance by passing itself to this base, the
// destructor clears the registration, and GetSingleton() only returns what is registered: it
// never creates an instance.
//
//     class DataManager : public TSingleton<DataManager> {
//     public:
//         DataManager() : TSingleton<DataManager>(this) {}
//     };
template <class T>
class TSingleton {
public:
    // The registered instance, or null before the owner constructed it and after it is gone.
    static T* GetSingleton() { return ms_Instance; }

    TSingleton(const TSingleton&) = delete;
    TSingleton& operator=(const TSingleton&) = delete;

protected:
    explicit TSingleton(T* instance) : m_registered(instance) { ms_Instance = instance; }
    // Clears the registration only when it is still this object's, so that destroying a
    // stale instance never unregisters a newer one.
    ~TSingleton() {
        if (ms_Instance == m_registered) {
            ms_Instance = nullptr;
        }
    }

private:
    static inline T* ms_Instance = nullptr;
    T* const m_registered;  // the derived object this base belongs to; not owned
};
