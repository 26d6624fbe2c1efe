// Pending: not yet moved to the names.
static const ProKey configKey("TARGET");
