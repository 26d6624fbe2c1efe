// The language names its variables itself.
static const ProKey configKey("TARGET");
