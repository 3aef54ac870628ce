#pragma once

// True when the process runs under our test harness: the environment holds the variable
// "VELKA_TEST_HARNESS", whatever its value (an empty value counts). Asked afresh each time.
// Under the harness Velka skips the single-instance check, opens an in-memory database, keeps its
// settings in scratch memory, restores no window state and starts no services.
bool isRunningTests();
