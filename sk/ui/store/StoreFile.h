// Store content files: the pictures of catalogue rows and skill icons that
// may be missing from the archive when the store opens. One table of the
// files the store asked for: each missing file is asked of the downloader
// once, opened from the archive, polled until its data is ready, and then
// announced with STORE_MSG_FILE_READY (once per entry). File id 0 means no
// file and is never entered.
//
// The table lives as long as the store frame, which destroys every entry
// when it closes. Game thread only.
#pragma once
#include "sk/const/Const.h"

#include <cstdint>

// 1 when the file is ready, 0 when not (yet) or for id 0. The first request
// of an id asks the downloader for it.
uint32_t StoreFileRequest(uint32_t fileId, uint32_t closeWhenReady);
// StoreFileRequest closing the file once ready (tiles, details, skill rows).
uint32_t StoreFileRequestClose(uint32_t fileId);
// Requests and polls the four content files of every row of the category
// whose variant fits the account, keeping them open.
void     StoreFilePrefetch(const ConstStoreCategory& range);
// Closes every file and forgets every entry.
void     StoreFileDestroyAll();
