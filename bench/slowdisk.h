#pragma once

// A file layer for SQLite that makes every sync take `msPerSync` milliseconds longer, as on a
// laptop's spinning disk, an SD card or a network share. Registered as the default, it sits
// under every connection of the process, the background sync's as well as the screens'.
void installSlowDisk(int msPerSync);
