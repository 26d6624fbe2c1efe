// the driver
