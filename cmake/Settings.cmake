set(CK_SERVER_HOST "127.0.0.1" CACHE STRING "Host of the game server")
set(CK_PORT_OFFSET "0" CACHE STRING "Added to every port of the game server")
set(CK_DATA_KEY "Qx7TnLb2RvJw9KdPf3GhYs4A" CACHE STRING "Enciphers the tables and the save files")
set(CK_TRAFFIC_KEY "c3f17a0b92e6d5a8b1" CACHE STRING "Enciphers requests and packets")
set(CK_STORE_ADDRESS "https://corner-kings.example/store" CACHE STRING "The game's store page")
set(CK_SUPPORT_ADDRESS "support@corner-kings.example" CACHE STRING "Where support mail goes")
set(CK_SOCIAL_ADDRESS "https://corner-kings.example/social" CACHE STRING "The game's social page")
set(CK_SOCIAL_ADDRESS_JAPANESE "https://corner-kings.example/social/ja" CACHE STRING "The social page for Japanese")
set(CK_SOCIAL_ADDRESS_TAIWAN "https://corner-kings.example/social/zh-tw" CACHE STRING "The social page for Traditional Chinese")
set(CK_COMMUNITY_ADDRESS "https://corner-kings.example/community" CACHE STRING "The players' forum")
set(CK_EDITION_TAG "desktop" CACHE STRING "Names this edition to the server and in support mail")

configure_file(cmake/BuildSettings.h.in generated/BuildSettings.h)
add_library(settings INTERFACE)
target_include_directories(settings INTERFACE ${PROJECT_BINARY_DIR}/generated)

# Every preset shares one set of built assets, beside its own folder.
cmake_path(GET PROJECT_BINARY_DIR PARENT_PATH CK_BUILD_ROOT)
