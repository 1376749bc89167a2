// The end of the thread's apartment ends the thread's library: a library whose counted shared
// objects hold it would otherwise outlive its thread, and the module could never unload.
#pragma once

namespace k10::frame {

// Asks COM to tell when the calling thread's apartment ends (its last CoUninitialize begins);
// the thread's library is then shut down and dropped (UnloadLibrary), while the apartment still
// works and outside the loader lock. Called when the thread's library is made; once per thread.
void WatchApartmentEnd();
// Withdraws that request (the thread's library went another way). The module never unloads
// while a request stands, because a library object is alive as long as it does.
void StopWatchingApartmentEnd();
// Whether the calling thread's apartment is watched.
bool ApartmentEndWatched();

}  // namespace k10::frame
