/*
 * Lists the peers to time: the display name, the package that provides each, and the LV2 URI that
 * locates it.
 */
#include "PeerPlugin.h"

std::vector<PeerPlugin> PeerPlugin::all()
{
    return {
        {"ZaMultiCompX2", "zam-plugins", "urn:zamaudio:ZaMultiCompX2"},
        {"Calf Multiband Compressor", "calf-plugins", "http://calf.sourceforge.net/plugins/MultibandCompressor"},
        {"LSP Multiband Compressor Stereo", "lsp-plugins-lv2", "http://lsp-plug.in/plugins/lv2/mb_compressor_stereo"},
    };
}
