/* A filter driver that loads and does nothing: the check installs it as the service's driver,
   so that the service starts as a real one would. */
long __attribute__((stdcall)) DriverEntry(void* driver, void* registryPath) {
    (void)driver;
    (void)registryPath;
    return 0; /* STATUS_SUCCESS */
}
