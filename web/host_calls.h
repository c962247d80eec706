// The page functions of host_library.js, as the C++ side calls them. Texts cross as UTF-8;
// a text the page returns is allocated with malloc and freed by the caller.
#pragma once
#include <cstdint>

extern "C" {
void dorvanti_flush(const float* ops, int opCount, const uint16_t* text, int textCount);
float dorvanti_advance(int unit, int bold);
char* dorvanti_storage_get(const char* key);
int dorvanti_storage_set(const char* key, const char* value);
void dorvanti_storage_remove(const char* key);
char* dorvanti_storage_keys();
// 0: every set has reached the browser's store for good; 1: a write is under way; 2: the
// browser refused one (its values wait for the next set), or there is no store to write to.
int dorvanti_storage_state();
void dorvanti_log(int error, const char* line);
void dorvanti_open_url(const char* url);
int dorvanti_online();
char* dorvanti_page_address();
void dorvanti_today(int32_t* dayMonthYear);
double dorvanti_now_seconds();
int dorvanti_share_sheet_available();
void dorvanti_share_sheet(const char* text, const char* title);
int dorvanti_copy_text(const char* text);
void dorvanti_audio_clip(int clip, const float* samples, int count, int rate, int loop);
void dorvanti_audio(const float* commands, int count);
void dorvanti_quit();
// Starts an HTTP call to the page's own origin; the page answers with dorvanti_http_done(id, ...).
void dorvanti_http(int id, const char* method, const char* path, const char* body,
                   const char* authorization);
// `count` bytes from the browser's crypto.getRandomValues.
void dorvanti_random(uint8_t* out, int count);
// The board plays another bank: the page takes the new build and reloads, saying so.
void dorvanti_update();
}
