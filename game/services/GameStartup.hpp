#pragma once

// The start-up steps of the home scene that every run needs, whichever scene it opens with: the player's
// record, the cached remote values and, once Firebase is ready, remote configuration (which builds the
// ad networks) and the first sessions' analytics. Each step acts once per process, whoever calls first.
class GameStartup {
public:
    // Loads the record, applies the cached remote values and runs OnFirebaseReady now or when Firebase
    // becomes ready.
    static void Run();
    // Remote configuration; session 1's user properties; "fs_start_level_7_d0" on the first day's
    // second session. Only the first call of a process acts.
    static void OnFirebaseReady();

    static inline bool loadRemoteConfigCachedData = false;
    static inline bool firebaseReadyInvoked = false;

    // Back to a fresh process; for tests.
    static void ResetStatics();
};
