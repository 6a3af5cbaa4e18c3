#pragma once
// The converter's catalogue: the video group and the device group with their built-in formats.
#include "MediaFormatCatalog.h"

class CAppFormatCatalog : public CMediaFormatCatalog {
public:
    // Loads as the base does, then turns audio off (and locks it) in every preset, the custom
    // ones too: conversions from GIF carry no sound.
    int Load(const CString& path) override;
    void Clear() override;
    int Build() override;
    virtual int BuildVideoGroup();
    virtual int BuildDeviceGroup();
    // Loads "MediaFormats.xml" from the given per-user data folder.
    virtual int LoadDefault(const CString& dataFolder);

    static CString FileName() { return L"MediaFormats.xml"; }
};
