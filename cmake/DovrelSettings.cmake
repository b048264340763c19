# Names and addresses of the product, in one place.
set(DOVREL_PRODUCT_NAME "Dovrel VX")
set(DOVREL_COMPANY_NAME "Orvane")
# The maker's web site: the logo's links and the plug-in's factory information use it.
set(DOVREL_COMPANY_WEBSITE "https://orvane.audio")
set(DOVREL_COMPANY_EMAIL "support@orvane.audio")
set(DOVREL_BUNDLE_ID "audio.orvane.dovrelvx")
# Stable identity of the LV2 plug-in: hosts key saved sessions on it.
set(DOVREL_LV2_URI "https://orvane.audio/plugins/dovrel-vx")
