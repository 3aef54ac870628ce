#pragma once

// Hands memory the process freed back to the system. glibc keeps what a thread freed in that
// thread's arena for later use: after the ideas or the snapshot of a large network are replaced,
// hundreds of megabytes stay resident though nothing holds them. Safe on any thread.
void giveBackFreedMemory();
