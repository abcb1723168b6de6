#pragma once

// Compiled-in service addresses. CANTORA_SERVICE_HOST comes from the build (host:port of the
// catalogue service; by default the demo service on loopback).
#ifndef CANTORA_SERVICE_HOST
#define CANTORA_SERVICE_HOST "127.0.0.1:18480"
#endif

// Every catalogue request is this address followed by "?act=" and the operation's query.
static const char* const kCatalogueURL = "http://" CANTORA_SERVICE_HOST "/api.do";
// The search operations append "multi" and their query.
static const char* const kSearchURL = "http://" CANTORA_SERVICE_HOST "/api/v1/search/";
// The account operations append their path.
static const char* const kAccountURL = "http://" CANTORA_SERVICE_HOST "/";
// The product's page on the social network's mobile site, shared from the full player.
static const char* const kFanPageURL = "http://m.facebook.com/cantora.music";
// Names the device-layout table; only its last path segment is used, nothing is fetched.
static const char* const kPlayerPropertiesURL =
    "http://" CANTORA_SERVICE_HOST "/VaruvEdazuROV/Cantora_player.properties";
// The download page of the old version, opened in the browser from the settings screen.
static const char* const kOldVersionDownloadURL = "http://music.cantora.example/#/info/apdownload";
// The customer-service page, shown in the web view of the settings screen.
static const char* const kCustomerServiceURL = "http://music.cantora.example/#/info/service";
