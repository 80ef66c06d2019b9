file(REMOVE_RECURSE
  "libhcapair_core.a"
)
